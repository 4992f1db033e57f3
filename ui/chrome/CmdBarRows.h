#pragma once

#include "render/zone/MBtnBar.h"

// The static button tables of the command and soft-key bars; each ends with a row whose label is null.
namespace CmdBarRows
{
// The built-in image slots of the Back and Stop buttons, which swap while a window loads.
constexpr int kBackIcon = 13;
constexpr int kStopIcon = 7;
extern const WCHAR kBackLabel[];
extern const WCHAR kStopLabel[];

// The command bar: menu, home, back, forward, refresh, windows. Pages wide enough for the overview add a
// "Как на ПК" button showing the picture of the page's display mode.
extern const MBtnRow kDefault[];
extern const MBtnRow kOverviewButton;
extern const MBtnRow kReducedViewButton;
// The Smartphone's soft keys while a text field of the page is edited.
extern const MBtnRow kSmartphoneEdit[];
// The bottom bar while a find text is active on a device without a search bar.
extern const MBtnRow kFind[];
// The actions the settings may give the Pocket PC's two hardware soft keys, by row index; the settings
// page shows the labels.
constexpr int kSoftKeyChoiceCount = 7;
constexpr int kDefaultLeftSoftKey = 0;
constexpr int kDefaultRightSoftKey = 1;
extern const MBtnRow kSoftKeyChoices[];
} // namespace CmdBarRows
