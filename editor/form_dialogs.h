#pragma once
// The file dialogs of the main window, as the commands open them.
#include "editor/editor_dialogs.h"

namespace qv::editor {

// Songs for the play list.
inline const FileDialogSetup kOpenDialog1{
    "Media(*.wav;*.mp3)|*.wav;*.mp3|WAV Files (*.wav)|*.wav|mp3 Files (*.mp3)|*.mp3", "", "", true,
    false};

// A slideshow to open.
inline const FileDialogSetup kOpenShDialog{"Slideshow File (*.qv2)|*.qv2", "qv2", "", false, false};

// Where to save the slideshow: asks before creating a new file, not before
// replacing one.
inline const FileDialogSetup kSaveShDialog{"Slideshow File (*.qv2)|*.qv2", "qv2", "Slideshow", false,
                                           true};

// Where to write the slideshow program.
inline const FileDialogSetup kSaveExeDialog{"Executable Files (*.exe)|*.exe", "exe", "", false, false};

}  // namespace qv::editor
