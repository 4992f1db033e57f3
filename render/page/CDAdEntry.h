#pragma once

#include "base/stream/MBinData.h"
#include "platform/mfc/CString.h"

// One entry of a content item's advertisement list (net/services/CDAdList.h), as the advertisement strip
// shows it: three texts and an image, whose meaning their readers give. A plain record here so that the page
// takes it without the content items.
struct CDAdEntry
{
    CString firstText;
    CString secondText;
    CString thirdText;
    MBinData image;
};
