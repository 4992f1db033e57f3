#pragma once

// The maker's addresses that the help page offers. They are settings of this build: the page shows whatever
// is configured here.
namespace MakerContacts
{

constexpr const char16_t* kOnlineHelp = u"http://help.tovix.example/";
constexpr const char16_t* kLiteForum = u"http://gateway.tovix.example/?go=forum";
constexpr const char16_t* kForum = u"http://forum.tovix.example/";
constexpr const char16_t* kSupportMail = u"support@tovix.example";
constexpr const char16_t* kSupportPhone = u"4000000000";

} // namespace MakerContacts
