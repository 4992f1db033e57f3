#pragma once

#include "render/typeset/MCSSBoxStyle.h"

#include "render/page/MRegion.h"

#include <memory>

class IImageObject;
class MBrush;

// The coloured background of a block: it covers the page's regions start..end-1 across the box.
// NOTE: the indices are 32-bit, so they do not wrap on pages of more than 65535 regions.
class MBackground : public MRegion
{
public:
    // A brush only for a colour of 1 or more.
    explicit MBackground(int colour);
    ~MBackground() override;

    int GetKind() const override { return kBackground; }
    // From the top of the first region it covers to the bottom of the last, across the box; height 0 when
    // it covers nothing, when its last region is hidden or when the line state is.
    void Layout(MTypeSetInfo& info) override;
    // The brush's colour, -1 without a brush.
    int GetColor() const override;
    // PaintFill over the region's rectangle, when it has a height.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;
    // Fills the rectangle with the brush, unless the skin hides page backgrounds.
    virtual void PaintFill(MDrawContext* surface, const RECT& rect);

    const char16_t* GetClassName() const override { return u"MBackground"; }
    void DumpDetails(CString& out) const override;

    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    void SetStart(int start) { m_start = start; }
    void SetEnd(int end) { m_end = end; }
    MBrush* GetBrush() const { return m_brush.get(); }

private:
    int m_start = 0;
    int m_end = 0;
    std::unique_ptr<MBrush> m_brush;
};

// The background of a CSS box: a colour, a gradient or an image, and borders.
class MCSSBackground : public MBackground
{
public:
    explicit MCSSBackground(const MCSSBoxStyle& style);

    int GetKind() const override { return kCSSBackground; }
    // The box's background colour.
    int GetColor() const override { return m_style.background.colour; }
    // Takes the object when url is the background image's key.
    int OnResourceArrived(const CString& url, IImageObject* object) override;
    // Unless the skin hides page backgrounds: the image (along the top for repeat-x, at the left edge inside
    // the box's margins for no-repeat, stretched otherwise), or the colour or gradient; then the borders.
    void PaintFill(MDrawContext* surface, const RECT& rect) override;

    const char16_t* GetClassName() const override { return u"MCSSBackground"; }
    void DumpDetails(CString& out) const override;

    MCSSBoxStyle& GetStyle() { return m_style; }
    const MCSSBoxStyle& GetStyle() const { return m_style; }
    IImageObject* GetImage() const { return m_image; }

private:
    void PaintImage(MDrawContext* surface, const RECT& rect);
    // A side's strip inside the rectangle, filled, or as squares of its thickness one every two when dotted.
    static void PaintBorder(MDrawContext* surface, const MCSSBorderStyle& side, const RECT& strip,
                            bool vertical);

    IImageObject* m_image = nullptr;
    MCSSBoxStyle m_style;
};
