#pragma once
// A widget that presents a picture view: it hands its size to the view core
// and shows every bitmap the core (or its transition engine) presents.
#include <QImage>
#include <QWidget>

#include "playback/picture_view.h"

namespace qv::editor {

class PictureViewWidget final : public QWidget, public playback::ViewPresenter {
  public:
    PictureViewWidget(host::Host& host, QWidget* parent,
                      imaging::Filter filter = imaging::Filter::kLanczos3);
    ~PictureViewWidget() override;

    playback::PictureView& View() { return view_; }
    // The pixels shown now (for tests and screenshots); valid until the
    // view presents again.
    const QImage& Shown() const { return shown_; }

    void Present(const gdi::Bitmap& bitmap) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool ShownIsCurrent() const;

    playback::PictureView view_;
    const gdi::Bitmap* presented_ = nullptr;
    const std::uint8_t* presentedData_ = nullptr;
    QImage shown_;  // wraps the presented bitmap's pixels
};

}  // namespace qv::editor
