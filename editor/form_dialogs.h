#pragma once
// The file dialogs of the main window, as the commands open them.
#include "editor/editor_dialogs.h"

namespace qv::editor {

// Pictures for the time line: the readable formats first, then every file,
// then one filter per format.
inline const FileDialogSetup kOpenPictureDialog1{
    "Common Graphic Files "
    "(*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;"
    "*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.iev;*.lyr;*.all;*.avi;*.mpg;*.wmv)|"
    "*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*."
    "j2k;*.dcx;"
    "*.crw;*.psd;*.iev;*.lyr;*.all;*.avi;*.mpg;*.wmv|"
    "All Files (*.*)|*.*|"
    "TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)|*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif|"
    "CompuServe Bitmap (*.gif)|*.gif|"
    "JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|"
    "PaintBrush (*.pcx)|*.pcx|"
    "Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|"
    "Windows Icon (*.ico)|*.ico|"
    "Windows Cursor (*.cur)|*.cur|"
    "Portable Network Graphics (*.png)|*.png|"
    "DICOM Bitmap (*.dcm;*.dic;*.dicom;*.v2)|*.dcm;*.dic;*.dicom;*.v2|"
    "Windows Metafile (*.wmf)|*.wmf|"
    "Enhanced Windows Metafile (*.emf)|*.emf|"
    "Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)|*.tga;*.targa;*.vda;*.icb;*.vst;*.pix|"
    "Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)|*.pxm;*.ppm;*.pgm;*.pbm|"
    "Wireless Bitmap (*.wbmp)|*.wbmp|"
    "JPEG2000 (*.jp2)|*.jp2|"
    "JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)|*.j2k;*.jpc;*.j2c|"
    "Multipage PCX (*.dcx)|*.dcx|"
    "Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2)|"
    "*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2|"
    "Photoshop PSD (*.psd)|*.psd|"
    "Vectorial objects (*.iev)|*.iev|"
    "Layers (*.lyr)|*.lyr|"
    "Layers and objects (*.all)|*.all|"
    "\u0412\u0438\u0434\u0435\u043e \u0434\u043b\u044f Windows (*.avi)|*.avi|"
    "Mpeg (*.mpeg;*.mpg)|*.mpeg;*.mpg|"
    "Windows Media Video (*.wmv)|*.wmv|"
    "Phone and Web Pictures (*.heic;*.heif;*.hif;*.avif;*.webp;*.jxl)|"
    "*.heic;*.heif;*.hif;*.avif;*.webp;*.jxl",
    "", "", true, false};

// Songs for the play list.
inline const FileDialogSetup kOpenDialog1{
    "Media(*.wav;*.mp3)|*.wav;*.mp3|WAV Files (*.wav)|*.wav|mp3 Files (*.mp3)|*.mp3", "", "", true,
    false};

// A slideshow to open.
inline const FileDialogSetup kOpenShDialog{"Slideshow File (*.qv2)|*.qv2", "qv2", "", false, false};

// Where to save the slideshow: asks before creating a new file, not before
// replacing one.
inline const FileDialogSetup kSaveShDialog{"Slideshow File (*.qv2)|*.qv2", "qv2", "Slideshow",
                                           false, true};

// Where to write the slideshow program, and for which system: one filter per
// export target (common/export_targets.h), in the table's order; the chosen
// filter decides the target, whose extension is added (".exe" for Windows).
FileDialogSetup SaveExeDialog();

}  // namespace qv::editor
