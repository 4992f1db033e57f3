/*
 * Keeps one process-wide list of named modules and answers the loader calls from it.
 * RegisterModule stores a lower-cased name with an export lookup, and LoadLibraryW finds the
 * record by the last part of a path and gives out its address as the handle. GetProcAddressW and
 * FreeLibrary go back from handle to record through LookupOf. One lock guards the list, and a
 * failed call leaves its reason in the last error.
 */
#include "platform/kernel/detail/ModuleTable.h"

#include <mutex>
#include <string>
#include <vector>

namespace tovix::kernel
{
namespace
{

// A loaded module: its handle is the record's address, so the records are never freed.
struct Module
{
    std::u16string name; // lower case
    ExportLookup lookup;
};

struct ModuleTable
{
    std::mutex lock;
    std::vector<Module*> modules;
};

ModuleTable& Table()
{
    // Built at the first call, so a registrar in another source can come first whatever the order
    // of static initialisation; never deleted, so it outlasts other statics at exit.
    static ModuleTable* table = new ModuleTable; // registrars run before main
    return *table;
}

std::u16string LowerName(std::u16string_view name)
{
    std::u16string lower(name);
    // Only A to Z are folded; any other letter must match exactly.
    for (char16_t& ch : lower)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    return lower;
}

} // namespace

void RegisterModule(std::u16string_view name, ExportLookup lookup)
{
    ModuleTable& table = Table();
    std::lock_guard guard(table.lock);
    const std::u16string lower = LowerName(name);
    for (Module* module : table.modules)
        if (module->name == lower)
        {
            // A name registered again keeps its record, so handles already given out stay valid
            // and use the new lookup.
            module->lookup = lookup;
            return;
        }
    table.modules.push_back(new Module{lower, lookup});
}

} // namespace tovix::kernel

namespace
{

// The lookup of a module that LoadLibraryW gave, or null.
tovix::kernel::ExportLookup LookupOf(HMODULE handle)
{
    tovix::kernel::ModuleTable& table = tovix::kernel::Table();
    std::lock_guard guard(table.lock);
    // The handle is only compared, not dereferenced, so a null or foreign value simply finds
    // nothing.
    for (const tovix::kernel::Module* module : table.modules)
        if (reinterpret_cast<HMODULE>(const_cast<tovix::kernel::Module*>(module)) == handle)
            return module->lookup;
    return nullptr;
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (name)
    {
        std::u16string_view leaf(name);
        // Either slash ends a folder: "\Windows\CellCore.dll" is looked up as "cellcore.dll". The
        // folder itself plays no part.
        const size_t slash = leaf.find_last_of(u"\\/");
        if (slash != std::u16string_view::npos)
            leaf.remove_prefix(slash + 1);
        const std::u16string lower = tovix::kernel::LowerName(leaf);
        tovix::kernel::ModuleTable& table = tovix::kernel::Table();
        std::lock_guard guard(table.lock);
        for (tovix::kernel::Module* module : table.modules)
            if (module->name == lower)
                return reinterpret_cast<HMODULE>(module);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddressW(HMODULE handle, LPCWSTR name)
{
    // The lock is already released when the lookup runs, so a lookup may call back into the table
    // without a deadlock.
    const tovix::kernel::ExportLookup lookup = LookupOf(handle);
    if (!lookup)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    FARPROC address = name ? lookup(name) : nullptr;
    if (!address)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return address;
}

BOOL FreeLibrary(HMODULE handle)
{
    // Loads are not counted and nothing is unloaded: the handle still works afterwards.
    if (LookupOf(handle))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
