"""assemble.py MODULE_JS PAGE_DIR OUT: the page template with the module, the
page script and the style inlined, and a policy that admits exactly those two
inline blocks by hash. `qvtool export` fills the marker <!--QV-SHOW--> with
the show's data blocks (never executed)."""
import base64
import hashlib
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


module_js, page_dir, out = sys.argv[1:4]
script = open(module_js).read() + "\n" + open(page_dir + "/player.js").read()
style = open(page_dir + "/style.css").read()
if "</script" in script.lower() or "</style" in style.lower():
    sys.exit("assemble: the script or style would close its own element")
policy = ("default-src 'none'; script-src " + digest(script) + " 'wasm-unsafe-eval'; "
          "style-src " + digest(style) + "; img-src data: blob:; media-src data: blob:; "
          "base-uri 'none'; form-action 'none'")
page = open(page_dir + "/template.html").read()
for key, value in (("{{CSP}}", policy), ("{{STYLE}}", style), ("{{SCRIPT}}", script)):
    if page.count(key) != 1:
        sys.exit("assemble: the template needs exactly one " + key)
    page = page.replace(key, value)
if page.count("<!--QV-SHOW-->") != 1:
    sys.exit("assemble: the template needs exactly one <!--QV-SHOW--> marker")
open(out + ".tmp", "w").write(page)
import os
os.replace(out + ".tmp", out)
