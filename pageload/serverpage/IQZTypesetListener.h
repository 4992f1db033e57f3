#pragma once

#include "platform/mfc/CString.h"

class MDataInputStream;

// What the server page reader asks of the one who loads the page (the proxy loader; local pages have none):
// whether to stop, the pragmas nobody else took, a word before and after every block, the blocks only the
// loader understands, and the page's address. Called on the reading thread.
class IQZTypesetListener
{
public:
    virtual ~IQZTypesetListener() = default;

    virtual void Reserved() {}
    // Polled before every block and every element record.
    virtual bool IsCancelled() { return false; }
    // A meta element that neither the directives nor the typesetter took; non-zero when taken. The name may
    // be changed in place.
    virtual int OnPragma(CString& name, const CString& value) { return 0; }
    // phase 0 before the block's payload is read, 1 after it.
    virtual void OnBlock(int code, int phase) {}
    // Reads a block the loader knows from the stream; non-zero when it consumed the block.
    virtual int HandleBlock(MDataInputStream& stream, int code) { return 0; }
    // The address of the page being read; empty in the base.
    virtual const CString& GetPageUrl()
    {
        static const CString empty;
        return empty;
    }
};
