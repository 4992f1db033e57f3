#pragma once

#include "platform/mfc/CFile.h"

// The program's file: the class library's file, keeping the path exactly as given.
class MFile : public CFile
{
public:
    // Stores the path text unchanged (a null path stores an empty one).
    void SetFilePath(LPCWSTR path) override;
};
