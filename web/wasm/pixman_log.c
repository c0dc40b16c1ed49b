/* The one helper of pixman's utilities that its region code calls: a
   malformed region is reported on the console. */
#include <stdio.h>

void _pixman_log_error(const char* function, const char* message) {
    fprintf(stderr, "pixman: %s: %s\n", function, message);
}
