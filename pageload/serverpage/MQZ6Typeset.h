#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

class INotify;
class IQZTypesetListener;
class IStreamReader;
class MControl;
class MFont;
class MHtmlControl;
class MHtmlForm;
class MQZPage;
class MRegion;

// One control record of a server page's control block: its type and the attribute slots it fills.
struct MQZ6Record
{
    // Packed values: x (or width) in the upper 12 bits, y (or height) in the lower 20.
    static int Upper(int packed) { return packed >> 20; }
    static int Lower(int packed) { return packed & 0xFFFFF; }

    // Every slot back to its start: i0-i3 -1, every other slot 0 or empty.
    void Reset();

    int type = 0;
    int b[4] = {}; // signed bytes
    int c[3] = {};
    int i[4] = {-1, -1, -1, -1};
    CString s[3];
    int h[4] = {};
};

// The control reader of server pages: a control block is an absolute layout in which the server has placed
// every text run, image, cell, link, field and form already; the records become regions, controls and forms
// of the page at the coordinates given (the page is scalable: its size comes from the block).
class MQZ6Typeset
{
public:
    // Record types.
    static constexpr int kText = 1;
    static constexpr int kImage = 2;
    static constexpr int kCell = 3;
    static constexpr int kButton = 4;
    static constexpr int kEdit = 5;
    static constexpr int kFileField = 6;
    static constexpr int kSelect = 7;
    static constexpr int kBlackCell = 10;
    static constexpr int kCellAlso = 11;
    static constexpr int kLinkText = 12;
    static constexpr int kActionCell = 13;
    static constexpr int kPageSetup = 32;
    static constexpr int kLink = 33;
    static constexpr int kPragma = 34;
    static constexpr int kForm = 35;
    static constexpr int kHidden = 36;
    static constexpr int kOption = 37;
    static constexpr int kTitle = 39;
    static constexpr int kEndOfBlock = 112;

    // page may be null: the records are then read and dropped.
    MQZ6Typeset(MQZPage* page, INotify* notifier, IQZTypesetListener* listener);
    virtual ~MQZ6Typeset();
    MQZ6Typeset(const MQZ6Typeset&) = delete;
    MQZ6Typeset& operator=(const MQZ6Typeset&) = delete;

    // Reads records up to the end record (true) or until one cannot be read (false).
    bool ReadControls(IStreamReader& stream);
    // One record: the type byte, the i16 length of the attribute area and the area itself; false when the
    // length is negative or the area is cut. An unknown tag ends the attributes; the rest of the area is
    // skipped.
    static bool ReadRecord(MQZ6Record& record, IStreamReader& stream);
    // Adds the field to the form with that id (the default form when there is none); nothing for an id of 0
    // or less. When the form differs from the last one joined, the last one is filled from the saved logins.
    void JoinForm(MHtmlControl* field, int formId);

    int GetDefaultBackground() const { return m_defaultBackground; }
    int GetDefaultTextColor() const { return m_defaultTextColour; }

private:
    void Apply(const MQZ6Record& record);
    void AddTextRun(const MQZ6Record& record);
    void AddImage(const MQZ6Record& record);
    void AddCell(const MQZ6Record& record, std::unique_ptr<MRegion> cell, bool background);
    void SetUpPage(const MQZ6Record& record);
    void AddForm(const MQZ6Record& record);
    void AddHiddenField(const MQZ6Record& record);
    void AddOption(const MQZ6Record& record);
    // Controls and fields (MQZ6TypesetFields.cpp).
    void AddButton(const MQZ6Record& record);
    void AddEdit(const MQZ6Record& record);
    void AddFileField(const MQZ6Record& record);
    void AddSelect(const MQZ6Record& record);
    void AddActionCell(const MQZ6Record& record);
    // Shows the control in a control region at the record's position with the size, and adds both.
    void AddControlRegion(std::unique_ptr<MControl> control, const MQZ6Record& record, int width, int height);
    MHtmlForm* FindForm(int formId);
    MFont* GetPageFont() const;
    void FillLastForm();

    MQZPage* m_page;
    INotify* m_notifier;
    int m_defaultBackground = 0;
    int m_defaultTextColour = 0;
    WORD m_setupValue = 0;
    MHtmlForm* m_defaultForm = nullptr;
    IQZTypesetListener* m_listener;
    MHtmlForm* m_lastForm = nullptr;
    // Whether a page setup record gave the page's background (text runs measure their contrast against it).
    bool m_hasBackground = false;
};
