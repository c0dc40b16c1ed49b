/*
 * Holds the help texts of the editor's controls in a table built once on first use; each entry
 * pairs a component name with a text that Build makes from a title and paragraphs of plain and
 * emphasised runs. ControlHelpText looks a name up in that table, ComponentsWithHelp lists its
 * names in table order, DefaultHelpText gives the program-wide text, and PlainHelpText flattens
 * any such text to a string with line breaks.
 */
#include "editor/core/help_texts.h"

namespace qv::editor {
namespace {

// A paragraph in the table's notation: plain runs and emphasised runs.
struct Piece {
    // Points at a string literal in the tables below, so it lives as long as the program.
    const char* text;
    // Defaults to false so a run written as a bare braced string is plain body text; Em sets it to
    // true.
    bool emphasis = false;
};
using Paragraph = std::vector<Piece>;

Piece Em(const char* text) {
    return Piece{text, true};
}

// Each item pushed is {text, style, starts a new line}: the title on its own line, then a
// one-space body line as a blank line, then each paragraph starting on a new line, with another
// one-space line between paragraphs.
HelpText Build(const char* title, const std::vector<Paragraph>& paragraphs) {
    HelpText text;
    text.push_back({title, HelpStyle::kTitle, true});
    text.push_back({" ", HelpStyle::kBody, true});
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        // The spacer goes before every paragraph but the first, because the one after the title
        // already separates the first paragraph.
        if (p > 0) text.push_back({" ", HelpStyle::kBody, true});
        bool first = true;
        for (const Piece& piece : paragraphs[p]) {
            // Only a paragraph's first run starts a new line; the rest continue it, so the plain
            // and emphasised runs of one sentence stay on one line.
            text.push_back(
                {piece.text, piece.emphasis ? HelpStyle::kEmphasis : HelpStyle::kBody, first});
            first = false;
        }
    }
    return text;
}

// Pairs a control's component name, the key ControlHelpText matches, with its help text.
struct Entry {
    const char* component;
    HelpText text;
};

// A function-local static: built on the first call, with thread-safe initialisation in C++, and
// const after that, so pointers into it stay valid.
const std::vector<Entry>& Entries() {
    // Each entry reads {component, Build(title, {paragraph, ...})}, and each paragraph is {run,
    // ...}, so a paragraph of one plain run appears as triple braces.
    static const std::vector<Entry> entries = {
        {"btnOpenImage",
         Build("Add Image(s)... ",
               {{{"Click this button to add one or multiple images to the slideshow. "}}})},
        {"AddSongsBtn",
         Build("Add Song(s)... ",
               {{{"Click this button to add one or multiple audio tracks to the slideshow. "}}})},
        {"bt_RunSlideshow",
         Build("Run Slideshow ", {{{"Click this button to start slideshow. "}},
                                  {{"To exit slideshow, press "}, Em("\"Esc\""), {"."}}})},
        {"bt_OpenSlideshow",
         Build("Open Slideshow... ", {{{"Click this button to load previously saved slideshow "
                                        "(files in the *.qv2 format). "}}})},
        {"bt_SaveSlideshow",
         Build("Save Slideshow... ",
               {{{"Click this button to save created slideshow (files in the *.qv2 format)."}}})},
        {"bt_CreateExe",
         Build("Create EXE file... ",
               {{{"Click this button to create a slideshow program: one file that plays the "
                  "slideshow on any Linux desktop, without this editor."}}})},
        {"bt_NewSlideshow",
         Build("Clear All",
               {{{"Click this button to clear slideshow from images and audio files. "}},
                {{"New slideshow can be created."}}})},
        {"bt_About",
         Build("About", {{{"Click this button to view information about this program."}}})},
        {"bt_Help",
         Build("Help", {{{"Click this button to see help documentation in PDF format."}}})},
        {"bt_Exit", Build("Exit", {{{"Click this button to exit program. "}},
                                   {{"All not saved data will be lost!"}}})},
        {"ThumbStrip1",
         Build("Time Line",
               {{{"In this window you can see all images loaded into slideshow in their playback "
                  "order. "}},
                {{"To add images into slideshow, click "}, Em("\"Add Image(s)\u2026\""), {"."}},
                {{"You can drag images in the list to change their position."}},
                {{"Remove selected image by clicking "}, Em("\"Remove\" "), {"."}},
                {{"To delete all images from "},
                 Em("\"Time Line\""),
                 {", click "},
                 Em("\"Remove All\" "),
                 {"."}}})},
        {"btnDeleteImage",
         Build("Remove", {{{"Click this button to remove selected image from the "},
                           Em("\"Time Line\""),
                           {"."}}})},
        {"btnDeleteAllImages",
         Build(
             "Remove All",
             {{{"Click this button to remove all images from the "}, Em("\"Time Line\""), {"."}}})},
        {"btnFlipLeft",
         Build("Flip Left",
               {{{"Click this button to rotate selected image 90 degrees to the left."}}})},
        {"btnFlipRight",
         Build("Flip Right",
               {{{"Click this button to rotate selected image 90 degrees to the right."}}})},
        {"btnText", Build("Add Text...", {{{"Click this button to add text into image."}}})},
        {"bt_ColorCorrection",
         Build("Color Correction...",
               {{{"Click this button to correct brightness, contrast and saturation."}}})},
        {"DeleteSongsBtn",
         Build("Remove", {{{"Click this button to remove selected audio track from the "},
                           Em("\"Play List\""),
                           {"."}}})},
        {"DeleteAllSongsBtn",
         Build("Remove All", {{{"Click this button to remove all audio tracks from the "},
                               Em("\"Play List\""),
                               {"."}}})},
        {"btnAssociate",
         Build("Associate",
               {{{"Click this button to associate all (*.qv2) files with program."}}})},
        {"btnBackColor",
         Build("Background Color", {{{"Click this button to set slideshow background color."}}})},
        {"spnDuration",
         Build("Duration",
               {{{"Using buttons setup time frame for transitional effects (in milliseconds)."}}})},
        {"spnViewSlide",
         Build("View Slide",
               {{{"Using buttons setup time frame for viewing slides (in seconds)."}}})},
        {"CheckBox3", Build("Random Effect",
                            {{{"When checked, transition effects would be picked up randomly."}},
                             {{"When unchecked, transition effects would use user settings."}}})},
        {"CheckBox4",
         Build("Replay Slideshow", {{{"When checked slideshow playback will be looped."}},
                                    {{"Otherwise it will be played only once."}}})},
        {"EffectButton1",
         Build("Add Effect", {{{"Click to add selected transition effect to the slideshow."}}})},
        {"EffectButton2",
         Build("Add All Effects", {{{"Click to add all transition effects to the slideshow."}}})},
        {"EffectButton4",
         Build("Remove Effect",
               {{{"Click to remove selected transition effect from the slideshow."}}})},
        {"EffectButton3",
         Build("Remove All Effects", {{{"Click to remove all transition effects (except first one) "
                                        "from the slideshow."}}})},
        {"PictureView1",
         Build("Browser Effects",
               {{{"In this window all possible transitional effects can be previewed."}},
                {{"Transitional effects can be chosen from the list below."}}})},
        {"PictureView3",
         Build("Effects for Slideshow",
               {{{"In this window all applied transitional effects can be previewed."}},
                {{"Transitional effects can be chosen from the list below."}},
                {{"Random or Sequential effects usage can be specified by user."}}})},
        {"bt_FullScreen",
         Build("Full Screen",
               {{{"Click this button to view selected image in the full screen."}},
                {{"Or double click image selected in the "}, Em("\"Time Line\" "), {"."}},
                {{"To exit mode, press "}, Em("\"Esc\""), {"."}}})},
    };
    return entries;
}

}  // namespace

// Built once, the same way as the table, and kept for the program's life, so callers can hold the
// reference.
const HelpText& DefaultHelpText() {
    static const HelpText text = Build(
        "Quorvane 2 ",
        {{{"\u2013 PC software product for creating beautiful slideshows, which can consist of "
           "almost "
           "limitless number of image files. "}},
         {{"Interface of "}, Em("Quorvane 2 "), {"is very easy to use. "}},
         {{"Amateur PC users, professional photographers and people of all specialties can work "
           "with "
           "this program without any difficulties. "}},
         {{"No additional program, not even "},
          Em("Quorvane 2 "),
          {"itself, is needed to run a gathered slideshow, except a produced executable file."}}});
    return text;
}

// Searches in table order, comparing the name as text; the first match wins, and an unknown name
// gives nullptr, which callers must check.
const HelpText* ControlHelpText(std::string_view component) {
    for (const Entry& e : Entries())
        if (component == e.component) return &e.text;
    return nullptr;
}

// Copies the names in table order, one for each entry.
std::vector<std::string> ComponentsWithHelp() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.emplace_back(e.component);
    return names;
}

// Example: the Exit entry flattens to "Exit" + "\n " + "\nClick this button to exit program. " +
// "\n " + "\nAll not saved data will be lost!".
std::string PlainHelpText(const HelpText& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The i > 0 test means the result never begins with a line break, even though Build marks
        // its title as starting a new line.
        if (text[i].newLine && i > 0) out += '\n';
        out += text[i].text;
    }
    return out;
}

}  // namespace qv::editor
