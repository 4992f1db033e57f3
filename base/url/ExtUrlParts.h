#pragma once

#include "platform/mfc/CString.h"

// The parts of a command text "scheme:group:command:argument[=value]", such as "ext:page:settings" or
// "ext:go:go:http://host/a?b=1". Parts the text does not reach stay empty.
class ExtUrlParts
{
public:
    ExtUrlParts() = default;
    explicit ExtUrlParts(const CString& text, bool splitValue = false);

    // Replaces every part by those of text, which may be one of them. False for an empty text; otherwise
    // whether the last part taken was present: the argument (the whole rest, ':' and '=' included) or, when
    // splitValue, the value after the argument's first '='.
    bool Parse(const CString& text, bool splitValue = false);
    // scheme ":" group ":" command ":" argument; the value is not joined.
    void Join(CString& out) const;

    CString scheme;
    CString group;
    CString command;
    CString argument;
    CString value;

private:
    // Fills the parts of a fresh object.
    bool ReadParts(const CString& text, bool splitValue);
};
