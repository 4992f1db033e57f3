#include "render/typeset/MTypeSet.h"

#include <cstdio>
#include <cstdlib>

// FIXME: tables are not built yet; each entry point stops the program, saying so.
namespace
{

[[noreturn]] void NotBuilt(const char* name)
{
    std::fprintf(stderr, "MTypeSet::%s is not built yet\n", name);
    std::abort();
}

} // namespace

void MTypeSet::BeginTable(const MWidthSpec&, int, int)
{
    NotBuilt("BeginTable");
}

void MTypeSet::BeginTableRow()
{
    NotBuilt("BeginTableRow");
}

void MTypeSet::BeginCell(int, int, const MWidthSpec&, int, int)
{
    NotBuilt("BeginCell");
}

void MTypeSet::EndCell()
{
    NotBuilt("EndCell");
}

void MTypeSet::EndTableRow()
{
    NotBuilt("EndTableRow");
}

void MTypeSet::EndTable()
{
    NotBuilt("EndTable");
}
