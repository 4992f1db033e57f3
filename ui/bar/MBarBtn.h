#pragma once

#include "render/gfx/IImageObject.h"
#include "render/zone/ILayoutAble.h"

#include "base/thread/MRefData.h"
#include "platform/mfc/CString.h"

#include <memory>

class MDrawContext;
class MFont;

// One tappable cell of a button bar: an optional image, an optional label, and the command number or command
// text it starts. Reference counted (one reference at creation; a bar holds one per listed button). Its
// rectangle is in the bar's content coordinates. UI thread only.
class MBarBtn : public ILayoutAble, public zentlib::MRefData
{
public:
    static constexpr int kStyleFramed = 0;
    static constexpr int kStyleSunken = 1;
    static constexpr int kStyleFlat = 2;
    static constexpr int kStyleImageAboveLabel = 3;
    static constexpr int kStyleLabelOnly = 4;
    static constexpr int kStyleImageOnly = 5;
    // The size of a button with neither image nor label; no padding is added to it.
    static constexpr int kEmptySize = 12;
    // The font of style 3 with an image.
    static constexpr int kSmallLabelSize = 12;

    // Style 3 in screen modes 1 and 3, else 2; padding 4 x 4; enabled; the font by the style rule.
    MBarBtn();
    ~MBarBtn() override;

    // Each value given replaces the current one: a null label or name, a command of -1 and a null image
    // leave theirs. Then UpdateFont.
    void Init(LPCWSTR label, LPCWSTR name, int command, std::unique_ptr<IImageObject> image);
    void SetPadding(int horizontal, int vertical);
    // Stores the style and runs UpdateFont.
    void SetStyle(int style);
    int GetStyle() const { return m_style; }

    void SetRect(const RECT& rect) override;
    // By the effective style (5 for an image without a label): nothing shown, 12 x 12; no image, the label;
    // style 3, the wider of image and label over the sum of their heights; style 4, the label; otherwise the
    // image. Padding is added on both sides except to 12 x 12.
    void GetSize(SIZE* size) override;
    virtual const CString& GetText() const { return m_label; }
    // A null text keeps the label.
    virtual void SetText(LPCWSTR text);
    virtual void SetPressed(bool pressed);
    virtual bool IsPressed() const { return m_pressed; }
    // The bold UI font for styles 0, 1, 2, 4, 5 and for style 3 without an image; a 12-pixel font for style
    // 3 with an image; other styles keep the font.
    virtual void UpdateFont();
    virtual const RECT& GetRect() const { return m_rect; }
    // The background (only while selected or pressed) by the style, then the content by the effective
    // style. active: the bar's answer to IsActive (framed buttons take the side bar's active look).
    virtual void Paint(MDrawContext* surface, bool active);
    // Posts the command (argument 0) when there is one, else the name as a command text when it is not
    // empty, and answers 1; 0 when the button has neither.
    virtual int Activate();
    // Pressed; answers 1.
    virtual int OnPenDown(POINT point);
    // While pressed, Activate's answer; else 0.
    virtual int OnPenUp(POINT point);
    // Answers 0.
    virtual int OnPenMove(POINT point);
    // No longer pressed.
    virtual void OnCancel();

    // The dump line: "<class> [rect]" and DumpState.
    void Dump(CString& out, int level);
    // The label quoted, the command (hexadecimal) or "->" and the quoted name, the icon slot (or "image" for
    // an image of other bytes), the style, then the state words.
    virtual void DumpState(CString& out);
    virtual LPCWSTR GetClassName() const { return u"MBarBtn"; }

    const CString& GetName() const { return m_name; }
    int GetCommand() const { return m_command; }
    IImageObject* GetImage() const { return m_image.get(); }
    MFont* GetFont() const { return m_font; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The built-in image slot the image came from, for the dump; -1 for none or an image of other bytes.
    int GetIconSlot() const { return m_iconSlot; }
    void SetIconSlot(int slot) { m_iconSlot = slot; }

protected:
    // The buttons of particular bars keep a font of their own.
    void SetFont(MFont* font) { m_font = font; }
    // The style the content is laid out and drawn by: 5 for an image without a label.
    int GetEffectiveStyle() const;
    // The label's size in the button font; (0, 0) without a font.
    SIZE MeasureLabel() const;
    // The label centred in the rectangle in the command bar's text colour.
    void DrawLabel(MDrawContext* surface, const RECT& rect) const;

private:
    void PaintBackground(MDrawContext* surface, bool active) const;
    void PaintContent(MDrawContext* surface);

    std::unique_ptr<IImageObject> m_image;
    MFont* m_font = nullptr;
    CString m_label;
    CString m_name;
    int m_command = -1;
    RECT m_rect = {};
    bool m_selected = false;
    bool m_pressed = false;
    bool m_enabled = true;
    int m_horizontalPadding = 4;
    int m_verticalPadding = 4;
    int m_style = kStyleFlat;
    int m_iconSlot = -1;
};

// A bar button that shows a number over its picture (the command bar's window count).
class MWinBarBtn : public MBarBtn
{
public:
    static constexpr DWORD kNumberColor = 0xBABABA;

    // The 12-pixel font, whatever the style.
    MWinBarBtn();

    // Keeps the font.
    void UpdateFont() override;
    // The plain button, then the number centred in kNumberColor.
    void Paint(MDrawContext* surface, bool active) override;
    // The button's, then the number.
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MWinBarBtn"; }

    void SetNumber(int number) { m_number = number; }
    int GetNumber() const { return m_number; }
    void IncrementNumber() { ++m_number; }

private:
    int m_number = 0;
};
