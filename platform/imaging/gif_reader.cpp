// GIF through giflib, every frame composed as an animation shows it: each
// frame is drawn over what the previous frames left (after their disposal),
// transparent pixels let the canvas through, and what no frame has painted
// is white. A probe only measures the frames (their image data is skipped,
// not decoded); one frame asked for is composed over the frames before it
// without keeping them, and the next frame asked for goes on from there.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// More frames than any real animation; each frame is a whole picture.
constexpr std::size_t kMaxFrames = 10000;

struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int Read(GifFileType* gif, GifByteType* buf, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    const std::size_t count = std::min<std::size_t>(n < 0 ? 0 : std::size_t(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return static_cast<int>(count);
}

struct Closer {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct Area {
    int left, top, width, height;
};

// The open file and the animation so far, kept between two requests for its
// frames: the next frame is drawn over this canvas.
struct GifState : ResumeState {
    Memory memory{nullptr, 0, 0};
    std::unique_ptr<GifFileType, Closer> gif;
    int width = 0, height = 0;
    bool sized = false;
    Picture canvas, saved;
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    Area previous{0, 0, 0, 0};
    int previous_disposal = DISPOSAL_UNSPECIFIED;
};

std::string Message(int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "damaged file");
}

}  // namespace

void DecodeGif(const Source& src, Pictures& out) {
    std::unique_ptr<GifState> state = TakeResumeState<GifState>(src, out);
    if (!state) {
        state = std::make_unique<GifState>();
        state->memory = Memory{src.data, src.size, 0};
        int error = 0;
        state->gif.reset(DGifOpen(&state->memory, Read, &error));
        if (!state->gif) throw DecodeError(Message(error));
        state->width = state->gif->SWidth, state->height = state->gif->SHeight;
    }
    GifFileType* gif = state->gif.get();
    int &width = state->width, &height = state->height;
    bool& sized = state->sized;
    Picture &canvas = state->canvas, &saved = state->saved;
    GraphicsControlBlock& gcb = state->gcb;
    Area& previous = state->previous;
    int& previous_disposal = state->previous_disposal;

    // A probe composes nothing.
    const bool compose = !out.Request().sizes_only;
    std::vector<GifPixelType> line;

    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) throw DecodeError(Message(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                throw DecodeError(Message(gif->Error));
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4)
                DGifExtensionToGCB(block[0], block + 1, &gcb);
            while (block != nullptr)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    throw DecodeError(Message(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (out.size() >= kMaxFrames) throw DecodeError("GIF: too many frames");
        if (DGifGetImageDesc(gif) == GIF_ERROR) throw DecodeError(Message(gif->Error));
        const GifImageDesc& desc = gif->Image;
        const int fl = desc.Left, ft = desc.Top, fw = desc.Width, fh = desc.Height;
        if (fw <= 0 || fh <= 0) throw DecodeError("GIF: empty frame");
        if (!sized) {
            // A screen smaller than the first frame (or none) grows to hold it.
            width = std::max(width, fl + fw);
            height = std::max(height, ft + fh);
            CheckSize(width, height, src.limits);
            sized = true;
        }
        CheckSize(width, height, RemainingLimits(out, src.limits));
        CheckSize(fw, fh, src.limits);
        if (!compose) {
            int code_size = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR)
                throw DecodeError(Message(gif->Error));
            while (block != nullptr)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    throw DecodeError(Message(gif->Error));
            out.Skip(width, height);
            continue;
        }
        if (canvas.Empty()) {
            canvas.Resize(width, height);
            canvas.Fill(255, 255, 255);
        }

        // The previous frame's disposal.
        if (previous_disposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, previous.top);
                 y < std::min(height, previous.top + previous.height); ++y)
                for (int x = std::max(0, previous.left);
                     x < std::min(width, previous.left + previous.width); ++x)
                    std::memset(canvas.Row(y) + 3 * x, 255, 3);
        } else if (previous_disposal == DISPOSE_PREVIOUS && !saved.Empty()) {
            canvas = saved;
        }
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;

        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        line.resize(std::size_t(fw));
        // Interlaced frames deliver rows in four passes.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? kStart[pass] : 0,
                      step = desc.Interlace ? kStep[pass] : 1;
            for (int row = start; row < fh; row += step) {
                if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR)
                    throw DecodeError(Message(gif->Error));
                const int y = ft + row;
                if (y < 0 || y >= height || map == nullptr) continue;
                std::uint8_t* d = canvas.Row(y);
                for (int i = 0; i < fw; ++i) {
                    const int x = fl + i, index = line[i];
                    if (x >= width || index == gcb.TransparentColor || index >= map->ColorCount)
                        continue;
                    const GifColorType& c = map->Colors[index];
                    d[3 * x] = c.Blue, d[3 * x + 1] = c.Green, d[3 * x + 2] = c.Red;
                }
            }
        }
        if (out.WantsNext()) {
            LoadedPicture frame;
            frame.picture = canvas;
            out.push_back(std::move(frame));
        } else {
            out.Skip(width, height);
        }
        previous = {fl, ft, fw, fh};
        previous_disposal = gcb.DisposalMode;
        gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        if (out.Done()) {
            KeepResumeState(src, out, std::move(state));
            return;
        }
    }
    if (out.empty()) throw DecodeError("GIF: no frames");
}

}  // namespace qv::imaging::detail
