#pragma once

// A script of pen, key and text input that the screen plays to the program, one line at each idle moment of
// its UI thread (nothing sent, posted, to paint or due) at which the program is ready, as a user would act on
// what is shown; modal loops (message boxes, menus, dialogs) have such moments too. It is how the headless
// program is driven end to end. One step a line; blank lines and lines starting with "#" are skipped:
//   tap X Y                      pen down and up at a point
//   tap "TEXT"                   pen down and up in the middle of the text as shown
//   hold X Y [MS]                pen down, MS milliseconds (default 1200: past a tap-and-hold), pen up
//   drag X1 Y1 X2 Y2             pen down, moves in eight steps, pen up
//   key NAME [MS]                a key pressed, or held MS milliseconds: F1, F2 (the soft keys), UP, DOWN,
//                                LEFT, RIGHT, RETURN, BACK, ESCAPE, TAB, or one letter or digit (any case)
//   type "TEXT", text WORDS      the text typed, as UTF-8
//   idle                         nothing, once the program is ready
//   wait MS                      MS milliseconds pass
//   wait "TEXT"                  until the text is shown
//   shot PATH                    the screen written as a PNG file (a host path)
// A line that cannot be played within 20 seconds (the program never ready, the text never shown) fails the
// script: its number is written to the standard error and the program is ended with status 1.

#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace tovix::screen
{

struct ScriptStep
{
    enum class Kind
    {
        PenDown,
        PenMove,
        PenUp,
        Key,
        KeyDown,
        KeyUp,
        Text,
        Wait,
        Shot,
        Idle,
        TapText,
        WaitText,
    };
    Kind kind = Kind::Wait;
    int x = 0;
    int y = 0;
    UINT key = 0;
    DWORD milliseconds = 0;
    std::u16string text;
    std::string path;
    int line = 0;
    // The rest of a line's gesture (a pen move, up or hold): played without waiting for the program.
    bool continues = false;
};

// The steps of a script text; false, with the line's number and what is wrong in `error`, on a line it does
// not read.
bool ReadScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Plays the steps on the calling thread, which is the screen's UI thread, from its next idle moment on. A
// step waits for an idle moment at which `ready` answers true (the program's own sense of being at rest: its
// page loaded) or a question waits for the user (window::QuestionWaits: a modal loop of this thread, though a
// load may wait for its answer, or of a loading thread that has taken the input given to it).
// After the last step, once so ready, the shot is written when one is named and the thread, with every thread
// in a modal loop, gets WM_QUIT with status 0: every loop ends, modal ones first (their questions answer as
// cancelled), and so does the program. Answers false when a script is playing already.
bool PlayScript(std::vector<ScriptStep> steps, std::string finalShot, std::function<bool()> ready);

// True while a played script has steps left; false once it ended.
bool IsScriptPlaying();
// True once a line failed (the program is then ended with status 1).
bool ScriptFailed();

} // namespace tovix::screen
