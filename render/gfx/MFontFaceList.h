#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// The device's font faces that can show Chinese text: each face whose "我" at height 16 is at least half its
// height plus 4 wide, but not "Arial". NOTE: the names are sorted, so the index the settings keep names the
// same face from run to run; then "宋体", or else the system font's face, is moved to the front.
class MFontFaceList
{
public:
    // The list, built on first use.
    static MFontFaceList& GetInstance();

    int GetCount() const { return static_cast<int>(m_faces.size()); }
    const CString& GetAt(int index) const { return m_faces[index]; }
    const std::vector<CString>& GetFaces() const { return m_faces; }

    // Orders accepted face names as the list keeps them (sorted, then the preferred face first).
    static void Arrange(std::vector<CString>& faces, const CString& systemFace);

private:
    MFontFaceList();

    std::vector<CString> m_faces;
};
