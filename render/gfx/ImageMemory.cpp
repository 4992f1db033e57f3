/*
 * Keeps one process-wide count of decoded bitmaps and their pixels, together with the list of
 * images that can give up their decoded form. Counts go up and down through AddPixels and
 * SubPixels, IsOverBudget weighs them against the view size, and PurgeImages resets the listed
 * images. Purging is the caller's decision; adding pixels does not start it. One lock guards
 * counts and list alike.
 */
#include "render/gfx/ImageMemory.h"

#include "render/gfx/IImageObject.h"
#include "render/gfx/MUIApp.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kMaxBitmaps = 40;
constexpr std::int64_t kViewsOfPixels = 4;

struct Account
{
    zentlib::MLock lock;
    std::vector<IResetAbleImageObject*> images;
    int bitmaps = 0;
    std::int64_t pixels = 0;
};

Account& TheAccount()
{
    static Account account;
    return account;
}

std::int64_t ViewPixels()
{
    MUIApp& app = MUIApp::GetInstance();
    // Held in 64 bits so that the product cannot overflow an int.
    std::int64_t width = app.GetViewWidth();
    std::int64_t height = app.GetViewHeight();
    if (width <= 0 || height <= 0)
    {
        // NOTE: before the view has a size, the screen's serves, so that not every second decode purges.
        width = app.GetScreenWidth();
        height = app.GetScreenHeight();
    }
    return width * height;
}

} // namespace

void ImageMemory::AddPixels(std::int64_t pixels)
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    account.pixels += pixels;
    ++account.bitmaps;
}

void ImageMemory::SubPixels(std::int64_t pixels)
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    account.pixels -= pixels;
    --account.bitmaps;
}

bool ImageMemory::IsOverBudget()
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    // A lone bitmap passes whatever its size, so a picture above the limit does not ask for a
    // purge by itself.
    if (account.bitmaps == 1)
        return false;
    // A 480 x 800 view has 384,000 pixels, so the limit is 1,536,000; exactly four such bitmaps
    // still pass.
    if (account.pixels > kViewsOfPixels * ViewPixels())
        return true;
    return account.bitmaps > kMaxBitmaps;
}

void ImageMemory::PurgeImages()
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    // A reset never joins or leaves the list, so walking it while resetting is safe.
    for (IResetAbleImageObject* image : account.images)
        image->Reset();
    // Zeroed after the walk, so decrements made during the resets cannot leave the count below
    // zero.
    account.bitmaps = 0;
}

zentlib::MLock& ImageMemory::GetLock()
{
    return TheAccount().lock;
}

int ImageMemory::GetBitmapCount()
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    return account.bitmaps;
}

std::int64_t ImageMemory::GetPixelCount()
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    return account.pixels;
}

void ImageMemory::Join(IResetAbleImageObject* image)
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    account.images.push_back(image);
}

void ImageMemory::Leave(IResetAbleImageObject* image)
{
    Account& account = TheAccount();
    MLockGuard guard(&account.lock);
    const auto found = std::find(account.images.begin(), account.images.end(), image);
    if (found != account.images.end())
        account.images.erase(found);
}
