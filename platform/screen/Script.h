#pragma once

// A script of pen, key and text input that the screen plays to the program, one step at each idle moment of
// its UI thread (nothing sent, posted, to paint or due), as a user would act on what is shown. It is how the
// headless program is driven end to end. One step a line; blank lines and lines starting with "#" are
// skipped:
//   tap X Y                      pen down and up at a point
//   hold X Y MS                  pen down, MS milliseconds, pen up
//   drag X1 Y1 X2 Y2             pen down, moves in eight steps, pen up
//   key NAME                     a key pressed: F1, F2 (the soft keys), UP, DOWN, LEFT, RIGHT, RETURN, BACK,
//                                ESCAPE, TAB, or one letter or digit
//   text WORDS                   the rest of the line typed, as UTF-8
//   wait MS                      MS milliseconds pass
//   shot PATH                    the screen written as a PNG file (a host path)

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
        Text,
        Wait,
        Shot,
    };
    Kind kind = Kind::Wait;
    int x = 0;
    int y = 0;
    UINT key = 0;
    DWORD milliseconds = 0;
    std::u16string text;
    std::string path;
};

// The steps of a script text; false, with the line's number and what is wrong in `error`, on a line it does
// not read.
bool ReadScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Plays the steps on the calling thread, which is the screen's UI thread, from its next idle moment on. A
// step waits for an idle moment at which `ready` answers true (the program's own sense of being at rest: its
// page loaded). After the last step the shot is written when one is named and the program's frame is closed.
// Answers false when a script is playing already.
bool PlayScript(std::vector<ScriptStep> steps, std::string finalShot, std::function<bool()> ready);

// True while a played script has steps left; false after its frame was closed.
bool IsScriptPlaying();

} // namespace tovix::screen
