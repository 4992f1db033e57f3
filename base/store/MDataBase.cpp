/*
 * Serialises access to one registry store: each operation takes m_lock and forwards to m_store.
 * The text and buffer operations inherited from IDB take the lock through the ReadWhole and Write
 * overrides here.
 */
#include "base/store/MDataBase.h"

#include <new>

// The static is initialised once even when threads race on the first call. If the allocation
// fails, null is kept and later calls return null too.
MDataBase* MDataBase::GetInstance(const WCHAR* rootPath, const WCHAR* storePath)
{
    // Never destroyed: threads may use the store until the process ends.
    static MDataBase* instance = new (std::nothrow) MDataBase(rootPath, storePath);
    return instance;
}

// m_storePath is built from m_rootPath, so m_rootPath must stay declared before it.
MDataBase::MDataBase(const WCHAR* rootPath, const WCHAR* storePath)
    : m_rootPath(rootPath ? rootPath : u"Software\\TOVIX6"),
      m_storePath(storePath ? CString(storePath) : m_rootPath + u"\\DB")
{
    m_store.Open(m_storePath);
    m_rootEditer.Open(m_rootPath, HKEY_LOCAL_MACHINE);
}

void MDataBase::ReopenForTests()
{
    MLockGuard guard(&m_lock);
    m_store.Open(m_storePath);
    m_rootEditer.Open(m_rootPath, HKEY_LOCAL_MACHINE);
}

MDataBase::~MDataBase() = default;

bool MDataBase::Open(const WCHAR* path)
{
    return false;
}

int MDataBase::GetSize(const WCHAR* name)
{
    MLockGuard guard(&m_lock);
    return m_store.GetSize(name);
}

int MDataBase::Read(const WCHAR* name, unsigned char* buffer, int size)
{
    MLockGuard guard(&m_lock);
    return m_store.Read(name, buffer, size);
}

// The inherited default would lock separately for GetSize and Read, letting another thread's Write
// in between.
bool MDataBase::ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes)
{
    MLockGuard guard(&m_lock);
    return m_store.ReadWhole(name, bytes);
}

bool MDataBase::Write(const WCHAR* name, const unsigned char* bytes, int size)
{
    MLockGuard guard(&m_lock);
    return m_store.Write(name, bytes, size);
}

bool MDataBase::Delete(const WCHAR* name)
{
    MLockGuard guard(&m_lock);
    return m_store.Delete(name);
}

bool MDataBase::Clear()
{
    MLockGuard guard(&m_lock);
    return m_store.Clear();
}
