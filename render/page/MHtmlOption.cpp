/*
 * Starts an option with equal current and default selection, so it counts as unchanged until one
 * of them is altered.
 */
#include "render/page/MHtmlOption.h"

MHtmlOption::MHtmlOption(const CString& text_, const CString& value_, bool selected_)
    : defaultSelected(selected_), selected(selected_), text(text_), value(value_)
{
}

MHtmlOption::MHtmlOption(bool selected_) : defaultSelected(selected_), selected(selected_) {}
