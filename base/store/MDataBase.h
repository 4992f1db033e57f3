#pragma once

// The process-wide key-value store: every store operation of every thread runs under its one lock and goes to
// its MRegDB. Callers that need several operations to agree keep their own lock (a size and the read that
// follows it agree through ReadWhole).

#include "base/store/IDB.h"
#include "base/thread/MLock.h"
#include "base/store/MRegDB.h"
#include "base/store/MRegEditer.h"

class MDataBase : public IDB
{
public:
    // The one store. The first call creates it: the store opened on storePath and the root editor on rootPath
    // under HKEY_LOCAL_MACHINE (null paths: "Software\TOVIX6" and "Software\TOVIX6\DB"); later calls answer
    // the same object whatever they pass. It lives until the process ends.
    static MDataBase* GetInstance(const WCHAR* rootPath = nullptr, const WCHAR* storePath = nullptr);

    // The editor of the program's registry root, for the values kept directly under it.
    MRegEditer* GetRegEditer() { return &m_rootEditer; }

    // The store is opened by GetInstance: this does nothing and answers false.
    bool Open(const WCHAR* path) override;
    int GetSize(const WCHAR* name) override;
    int Read(const WCHAR* name, unsigned char* buffer, int size) override;
    bool ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes) override;
    bool Write(const WCHAR* name, const unsigned char* bytes, int size) override;
    bool Delete(const WCHAR* name) override;
    bool Clear() override;

    // Tests: the store and the root editor opened again on their paths, in the device open now, as a new run
    // would open them.
    void ReopenForTests();

private:
    MDataBase(const WCHAR* rootPath, const WCHAR* storePath);
    ~MDataBase() override;

    zentlib::MLock m_lock;
    CString m_rootPath;
    CString m_storePath;
    MRegDB m_store;
    MRegEditer m_rootEditer;
};
