#include "render/typeset/MTypeSet.h"

#include <cstdio>
#include <cstdlib>

// FIXME: the fields and collapsible blocks are not built yet; each entry point stops the program, saying so.
namespace
{

[[noreturn]] void NotBuilt(const char* name)
{
    std::fprintf(stderr, "MTypeSet::%s is not built yet\n", name);
    std::abort();
}

} // namespace

void MTypeSet::LabelOpenButton(const CString&)
{
    NotBuilt("LabelOpenButton");
}

void MTypeSet::AddEditControl(const CString&, const CString&, const CString&, int, int, bool, int)
{
    NotBuilt("AddEditControl");
}

void MTypeSet::BeginTextArea(const CString&, const CString&, const CString&, int, int, bool)
{
    NotBuilt("BeginTextArea");
}

void MTypeSet::EndTextArea()
{
    NotBuilt("EndTextArea");
}

void MTypeSet::BeginSelect(const CString&, bool, const CString&, bool)
{
    NotBuilt("BeginSelect");
}

void MTypeSet::BeginOption(const CString&, bool, const CString&)
{
    NotBuilt("BeginOption");
}

void MTypeSet::EndOption()
{
    NotBuilt("EndOption");
}

void MTypeSet::AddSelectOption(const CString&, const CString&, const CString&, bool)
{
    NotBuilt("AddSelectOption");
}

void MTypeSet::SelectOption(int)
{
    NotBuilt("SelectOption");
}

void MTypeSet::EndSelect(const CString&)
{
    NotBuilt("EndSelect");
}

void MTypeSet::AddSelectControl(MHtmlSelect*)
{
    NotBuilt("AddSelectControl");
}

void MTypeSet::AddCheckControl(const CString&, const CString&, const CString&, bool, int)
{
    NotBuilt("AddCheckControl");
}

void MTypeSet::AddButton(const CString&, const CString&, const CString&, int)
{
    NotBuilt("AddButton");
}

void MTypeSet::AddCommandButton(const CString&, const CString&)
{
    NotBuilt("AddCommandButton");
}

void MTypeSet::BeginButton(const CString&, const CString&, int, const CString&)
{
    NotBuilt("BeginButton");
}

void MTypeSet::EndButton()
{
    NotBuilt("EndButton");
}

void MTypeSet::AddImageButton(const CString&, const CString&, const CString&, bool, const CString&, int, int)
{
    NotBuilt("AddImageButton");
}

void MTypeSet::AddHiddenField(const CString&, const CString&, const CString&)
{
    NotBuilt("AddHiddenField");
}

void MTypeSet::AddFileField(const CString&, const CString&, const CString&, int)
{
    NotBuilt("AddFileField");
}

void MTypeSet::BeginDiv(const CString&, int, const CString&)
{
    NotBuilt("BeginDiv");
}

void MTypeSet::EndDiv(const CString&)
{
    NotBuilt("EndDiv");
}
