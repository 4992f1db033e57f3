#pragma once

#include "render/page/MControl.h"

#include "render/gfx/MBrush.h"

#include <memory>

class CDAdList;
class IImageObject;
class MFont;

// The advertisement strip of the download pages: one entry of a content item's advertisement list at a time
// (its image at the left, its caption beside it), changed for the next entry once per interval while the
// page animates. Activating it runs the entry's link, or adds the entry's file to the downloads.
class MADControl : public MControl
{
public:
    static constexpr const WCHAR* kAddDownloadCommand = u"ext:down:add:";
    static constexpr int kDefaultInterval = 10; // seconds

    // No list yet; the last rotation is now.
    MADControl();
    ~MADControl() override;

    // The entry's link text when it begins with "ext:"; otherwise "ext:down:add:" + its second text + "|" +
    // its link text. Nothing without an entry shown.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // Width -1 (the line width); height: the image's height and 12, or the font's and 8, whichever is more.
    void GetPreferredSize(SIZE& out) const override;
    const WCHAR* GetCommand() const override { return kAddDownloadCommand; }
    // Always animates.
    int AnimateStep() override { return 1; }
    // Once the interval has passed since the last rotation: the next entry, painted in place (answers 1).
    // Before that nothing (answers 0).
    int PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    // Takes over the list (not empty) and shows the entry after a random one of it; the entries change every
    // interval seconds.
    void SetAds(std::unique_ptr<CDAdList> list, int interval);
    // The next entry, after the last back to the first: its caption and its image become the strip's.
    void NextAd();

    int GetIndex() const { return m_index; }
    const CString& GetCaption() const { return m_caption; }
    IImageObject* GetImage() const { return m_image.get(); }

private:
    SIZE GetImageSize() const;

    MBrush m_normalBrush;
    MBrush m_focusedBrush;
    MFont* m_font;
    DWORD m_normalTextColour = 0x2F4457;
    DWORD m_focusedTextColour = 0x26489A;
    DWORD m_lastRotation;
    std::unique_ptr<CDAdList> m_ads;
    int m_interval = kDefaultInterval;
    int m_index = -1;
    CString m_caption;
    std::unique_ptr<IImageObject> m_image;
};
