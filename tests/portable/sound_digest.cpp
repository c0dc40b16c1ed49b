// sound-digest FILE...: decodes each song through the player's decoders and
// prints its rate, channels, declared length, decoded frames and a digest of
// the samples. Built natively and in the Debian 11 root, so that a test can
// show that both builds hear the same song.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/audio/sound_decoder.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            auto decoder = qv::audio::OpenSoundFile(argv[i]);
            const size_t channels = static_cast<size_t>(decoder->Channels());
            std::vector<float> buffer(4096 * channels);
            uint64_t frames = 0, digest = 1469598103934665603ull;  // FNV-1a, 64 bits
            while (size_t n = decoder->Read(buffer.data(), 4096)) {
                frames += n;
                const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
                for (size_t b = 0; b < n * channels * sizeof(float); ++b)
                    digest = (digest ^ bytes[b]) * 1099511628211ull;
            }
            const char* slash = std::strrchr(argv[i], '/');
            std::printf("%s rate=%d channels=%zu length=%llu decoded=%llu digest=%016llx\n",
                        slash ? slash + 1 : argv[i], decoder->Rate(), channels,
                        static_cast<unsigned long long>(decoder->LengthFrames()),
                        static_cast<unsigned long long>(frames),
                        static_cast<unsigned long long>(digest));
        } catch (const std::exception& e) {
            std::printf("%s error: %s\n", argv[i], e.what());
            status = 1;
        }
    }
    return status;
}
