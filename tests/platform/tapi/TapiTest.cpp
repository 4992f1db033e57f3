/*
 * Checks the telephony line calls against lines that the device profile lists. Each test starts an
 * application handle through Start, uses device ids counted from 0, and shuts the handle down
 * again. The structures follow the TAPI pattern: the caller sets dwTotalSize, the call reports
 * dwNeededSize, and texts lie behind the fixed part at byte offsets that TextAt reads. Handles
 * depend on each other, so closing a line or shutting down its application must make later use of
 * them fail.
 */
#include "platform/tapi/Tapi.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class TapiTest : public tovix::test::DeviceFolderTest
{
protected:
    // Initializes with event notification, so no callback is passed. The version goes in as the
    // highest the caller knows and must come back unchanged. Failures are EXPECTs because the
    // method returns a value, so a caller can go on with a null handle.
    HLINEAPP Start(DWORD& devices)
    {
        HLINEAPP app = nullptr;
        DWORD version = TAPI_CURRENT_VERSION;
        LINEINITIALIZEEXPARAMS params = {};
        params.dwTotalSize = sizeof(params);
        params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
        EXPECT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"test", &devices, &version, &params), 0);
        EXPECT_EQ(version, TAPI_CURRENT_VERSION);
        return app;
    }
};

// Offset and size count bytes from the start of the structure, so 26 bytes give 13 characters. One
// closing zero is dropped, which makes the comparison work whether or not the size includes it.
std::u16string TextAt(const void* base, DWORD offset, DWORD size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), static_cast<const BYTE*>(base) + offset, size);
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

TEST_F(TapiTest, CellularLineTellsTheSerialNumber)
{
    DWORD devices = 0;
    HLINEAPP app = Start(devices);
    ASSERT_EQ(devices, 1u);

    DWORD version = 0;
    // Filled with non-zero numbers, so the zero checked below must have been written by the call.
    LINEEXTENSIONID extension = {1, 2, 3, 4};
    ASSERT_EQ(
        lineNegotiateAPIVersion(app, 0, TAPI_LOWEST_VERSION, TAPI_CURRENT_VERSION, &version, &extension), 0);
    EXPECT_EQ(version, TAPI_CURRENT_VERSION);
    EXPECT_EQ(extension.dwExtensionID0, 0u);

    // The fixed part alone: the name does not fit, the needed size says how much does.
    std::vector<DWORD> small(sizeof(LINEDEVCAPS) / sizeof(DWORD));
    auto* caps = reinterpret_cast<LINEDEVCAPS*>(small.data());
    caps->dwTotalSize = sizeof(LINEDEVCAPS);
    ASSERT_EQ(lineGetDevCaps(app, 0, version, 0, caps), 0);
    EXPECT_EQ(caps->dwLineNameSize, 0u);
    ASSERT_GT(caps->dwNeededSize, caps->dwTotalSize);

    // The division rounds down and the 1 makes up for it: 270 needed bytes give 67 + 1 = 68
    // DWORDs, or 272 bytes. DWORD elements also give the structure its alignment.
    std::vector<DWORD> large(caps->dwNeededSize / sizeof(DWORD) + 1);
    caps = reinterpret_cast<LINEDEVCAPS*>(large.data());
    caps->dwTotalSize = static_cast<DWORD>(large.size() * sizeof(DWORD));
    ASSERT_EQ(lineGetDevCaps(app, 0, version, 0, caps), 0);
    EXPECT_EQ(TextAt(caps, caps->dwLineNameOffset, caps->dwLineNameSize), u"Cellular Line");
    // The text must end inside the part the call says it has used.
    EXPECT_LE(caps->dwLineNameOffset + caps->dwLineNameSize, caps->dwUsedSize);

    HLINE line = nullptr;
    ASSERT_EQ(
        lineOpen(app, 0, &line, version, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr), 0);
    DWORD extVersion = 0;
    ASSERT_EQ(lineNegotiateExtVersion(app, 0, version, CELLTSP_EXTENSION_VERSION, CELLTSP_EXTENSION_VERSION,
                                      &extVersion),
              0);
    EXPECT_EQ(extVersion, CELLTSP_EXTENSION_VERSION);

    // Other than lineGetDevCaps, this call fails when the text does not fit, yet it still reports
    // the needed size, which the second try relies on.
    LINEGENERALINFO fixed = {};
    fixed.dwTotalSize = sizeof(fixed);
    // Pins the layout to 13 DWORDs, since the caller and the call must agree on it.
    ASSERT_EQ(sizeof(fixed), 52u);
    ASSERT_EQ(lineGetGeneralInfo(line, &fixed), LINEERR_STRUCTURETOOSMALL);
    ASSERT_GT(fixed.dwNeededSize, sizeof(fixed));
    std::vector<DWORD> info(fixed.dwNeededSize / sizeof(DWORD) + 1);
    auto* general = reinterpret_cast<LINEGENERALINFO*>(info.data());
    // Set to exactly the needed size and not to the rounded buffer, to prove that the reported
    // number is enough.
    general->dwTotalSize = fixed.dwNeededSize;
    ASSERT_EQ(lineGetGeneralInfo(line, general), 0);
    EXPECT_EQ(TextAt(general, general->dwSerialNumberOffset, general->dwSerialNumberSize),
              u"35-209900-176148-1");

    EXPECT_EQ(lineClose(line), 0);
    // The buffer is still good, so the error can only come from the closed handle. The application
    // handle gets the same treatment below, with a second shutdown.
    EXPECT_EQ(lineGetGeneralInfo(line, general), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineShutdown(app), 0);
    EXPECT_EQ(lineShutdown(app), LINEERR_INVALAPPHANDLE);
}

TEST_F(TapiTest, ShutdownClosesTheOpenLines)
{
    DWORD devices = 0;
    HLINEAPP app = Start(devices);
    HLINE line = nullptr;
    ASSERT_EQ(lineOpen(app, 0, &line, TAPI_CURRENT_VERSION, 0, 0, LINECALLPRIVILEGE_OWNER,
                       LINEMEDIAMODE_DATAMODEM, nullptr),
              0);
    EXPECT_EQ(lineShutdown(app), 0);
    // The line was never closed by hand; the shutdown has already ended it, so its handle is
    // refused.
    EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
}

TEST_F(TapiTest, LinesComeFromTheProfile)
{
    // Device ids follow the order of this list: 0 is the modem and 1 the cellular line.
    ASSERT_TRUE(tovix::profile::SetString("tapi", "lines", "Modem, Cellular Line"));
    DWORD devices = 0;
    HLINEAPP app = Start(devices);
    ASSERT_EQ(devices, 2u);
    DWORD extVersion = 0;
    // The cellular extension belongs to the line and not to the application: the modem refuses it,
    // while device 1 accepts the same request below.
    EXPECT_EQ(lineNegotiateExtVersion(app, 0, TAPI_CURRENT_VERSION, CELLTSP_EXTENSION_VERSION,
                                      CELLTSP_EXTENSION_VERSION, &extVersion),
              LINEERR_INCOMPATIBLEEXTVERSION);
    HLINE modem = nullptr;
    ASSERT_EQ(lineOpen(app, 0, &modem, TAPI_CURRENT_VERSION, 0, 0, LINECALLPRIVILEGE_OWNER,
                       LINEMEDIAMODE_DATAMODEM, nullptr),
              0);
    LINEGENERALINFO info = {};
    info.dwTotalSize = sizeof(info);
    // The modem can be opened but has no general information to give. The fixed part alone, which
    // is too small on the cellular line, gets a different error here.
    EXPECT_EQ(lineGetGeneralInfo(modem, &info), LINEERR_OPERATIONFAILED);
    EXPECT_EQ(lineNegotiateExtVersion(app, 1, TAPI_CURRENT_VERSION, CELLTSP_EXTENSION_VERSION,
                                      CELLTSP_EXTENSION_VERSION, &extVersion),
              0);
    lineShutdown(app);

    ASSERT_TRUE(tovix::profile::SetString("tapi", "lines", ""));
    // The shutdown and the new Start make the changed list take effect.
    app = Start(devices);
    EXPECT_EQ(devices, 0u);
    lineShutdown(app);
}

TEST_F(TapiTest, RefusedArguments)
{
    DWORD devices = 0;
    HLINEAPP app = Start(devices);
    DWORD version = 0;
    LINEEXTENSIONID extension = {};
    // Neither this range nor the next contains a version that the layer offers, so there is
    // nothing to agree on.
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x00030000, 0x00040000, &version, &extension),
              LINEERR_INCOMPATIBLEAPIVERSION);
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x00010000, 0x00010002, &version, &extension),
              LINEERR_INCOMPATIBLEAPIVERSION);
    EXPECT_EQ(
        lineNegotiateAPIVersion(app, 5, TAPI_LOWEST_VERSION, TAPI_CURRENT_VERSION, &version, &extension),
        LINEERR_BADDEVICEID);
    EXPECT_EQ(
        lineNegotiateAPIVersion(nullptr, 0, TAPI_LOWEST_VERSION, TAPI_CURRENT_VERSION, &version, &extension),
        LINEERR_INVALAPPHANDLE);
    LINEDEVCAPS caps = {};
    // Four bytes short of the fixed part is an error, whereas exactly the fixed part succeeds in
    // the serial number test.
    caps.dwTotalSize = sizeof(caps) - 4;
    EXPECT_EQ(lineGetDevCaps(app, 0, TAPI_CURRENT_VERSION, 0, &caps), LINEERR_STRUCTURETOOSMALL);
    LINEGENERALINFO info = {};
    info.dwTotalSize = sizeof(info);
    EXPECT_EQ(lineGetGeneralInfo(nullptr, &info), LINEERR_INVALLINEHANDLE);
    lineShutdown(app);
}

} // namespace
