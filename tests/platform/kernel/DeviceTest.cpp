/*
 * Registers a small echo device and a module with one export, then reaches both through the Win32
 * calls a program would use. A device name leads through its open function to a DeviceObject
 * behind a handle, and DeviceIoControl forwards codes to that object. A module name leads to a
 * handle, and GetProcAddressW asks the registered lookup function for the export.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/DeviceTable.h"
#include "platform/kernel/detail/ModuleTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A device that echoes its input for code 1.
class EchoDevice : public tovix::kernel::DeviceObject
{
public:
    BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        // The size check keeps memcpy inside the output buffer. An output that is too small gets
        // the same error as an unknown code.
        if (code != 1 || outSize < inSize)
        {
            SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        std::memcpy(out, in, inSize);
        *returned = inSize;
        return TRUE;
    }
};

// Each open creates a separate device; the argument is ignored.
std::shared_ptr<tovix::kernel::DeviceObject> OpenEcho(DWORD)
{
    return std::make_shared<EchoDevice>();
}

int Answer()
{
    return 42;
}

FARPROC LookupAnswer(std::u16string_view name)
{
    return name == u"Answer" ? reinterpret_cast<FARPROC>(&Answer) : nullptr;
}

TEST(Devices, ARegisteredNameOpensAndAnswersItsCodes)
{
    tovix::kernel::RegisterDevice(u"ECH1:", &OpenEcho);
    // Near misses, such as no colon, no digit or text after the colon, must not open the device.
    // Case is the one difference allowed, as the open below shows.
    for (const char16_t* name : {u"ECH", u"ECH1", u"ECHO1:", u"1CH1:", u"ECH1:x", u"ABC9:"})
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
        EXPECT_EQ(tovix::kernel::OpenDevice(name, 0), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    HANDLE device = tovix::kernel::OpenDevice(u"ech1:", 0);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char out[8] = {};
    // Starts at a value no call here returns, so the check for 4 proves a write. The 4 bytes
    // include the terminator.
    DWORD returned = 9;
    EXPECT_TRUE(DeviceIoControl(device, 1, const_cast<char*>("abc"), 4, out, sizeof out, &returned, nullptr));
    EXPECT_EQ(returned, 4u);
    EXPECT_STREQ(out, "abc");
    EXPECT_FALSE(DeviceIoControl(device, 2, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    // EchoDevice leaves the count alone when it refuses a code, so the zero has to come from
    // DeviceIoControl.
    EXPECT_EQ(returned, 0u);
    CloseHandle(device);
    EXPECT_FALSE(DeviceIoControl(device, 1, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // An event is an open handle but no device, so the error differs from that of a closed handle.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_FALSE(DeviceIoControl(event, 1, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    CloseHandle(event);
}

TEST(Modules, OnlyTheRegisteredModulesLoadAndTheirExportsAreFoundByName)
{
    EXPECT_EQ(LoadLibraryW(u"kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    tovix::kernel::RegisterModule(u"answers.dll", &LookupAnswer);
    // The folder and the case of the name are ignored, and loading again by the bare name yields
    // the same handle.
    HMODULE module = LoadLibraryW(u"\\Windows\\ANSWERS.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadLibraryW(u"answers.dll"), module);
    const FARPROC answer = GetProcAddressW(module, u"Answer");
    ASSERT_NE(answer, nullptr);
    // The pointer is cast back to the function's real type before the call.
    EXPECT_EQ(reinterpret_cast<int (*)()>(answer)(), 42);
    EXPECT_EQ(GetProcAddressW(module, u"Question"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(module));
    // The address of a local variable serves as a handle that LoadLibraryW never returned.
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&module)));
}

} // namespace
