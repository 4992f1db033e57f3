#include "render/skin/MSkin.h"

#include "render/skin/MSkinSectionReader.h"
#include "render/skin/MSkinTables.h"

#include <new>

namespace
{

// The current skin lives until the next replaces it and is left to the process's end, so that no pen or brush
// is deleted after the drawing layer's own tables are gone.
MSkin*& Current()
{
    static MSkin* skin = nullptr;
    return skin;
}

// Reads each element whose tag the cursor meets.
struct SectionReading
{
    template <class Record> void Element(const char*, Record& element)
    {
        if (in.BeginSection(Record::kTag))
            element.Fields(in);
    }

    MSkinSectionReader& in;
};

int ValidIndex(int index)
{
    return index >= 0 && index < MSkin::kSkinCount ? index : 0;
}

} // namespace

MSkin::MSkin(std::span<const DWORD> table)
{
    flagA = table.size() > 0 ? table[0] : 0;
    flagB = table.size() > 1 ? table[1] : 0;
    MSkinSectionReader in(table);
    SectionReading reading{in};
    VisitElements(reading);
}

void MSkin::Replace(std::span<const DWORD> table)
{
    MSkin* skin = new (std::nothrow) MSkin(table);
    if (!skin)
        return;
    delete Current();
    Current() = skin;
}

void MSkin::Select(int index)
{
    Replace(GetColorTable(index));
}

MSkin* MSkin::GetCurrent()
{
    if (!Current())
        Select(0);
    return Current();
}

const WCHAR* MSkin::GetName(int index)
{
    static const WCHAR* const kNames[kSkinCount] = {u"Черная", u"Розовая", u"По умолчанию", u"Ночь"};
    return kNames[ValidIndex(index)];
}

std::span<const DWORD> MSkin::GetColorTable(int index)
{
    return GetSkinColorTable(ValidIndex(index));
}

int MSkin::GetThemeIndex(UINT command)
{
    return command >= kThemeCommand && command <= kLastThemeCommand
               ? static_cast<int>(command - kThemeCommand)
               : -1;
}

DWORD MSkin::GetLinkColor(int state) const
{
    switch (state)
    {
    case 2:
        return text.link2;
    case 3:
        return text.link3;
    default:
        return text.link1;
    }
}
