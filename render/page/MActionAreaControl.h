#pragma once

#include "render/page/MControl.h"

// An invisible tap area over a table cell of a server page: it paints nothing, and activating it tells the
// page's script which area was tapped ("ext:script:area:" and the field's numeric id).
class MActionAreaControl : public MControl
{
public:
    // The field, marked activated and checked for the time being, sends the area's text; nothing without a
    // field.
    void Activate(IUINotify* notify) override;
};
