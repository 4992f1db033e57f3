#pragma once

// Lets go of a thread object (a loading thread) once its thread has let go of it, so that the object goes on
// the caller's thread and nothing of it runs on after the caller moves on. Header only: the programs that use
// it link the foundation library through the libraries they test.

#include "base/thread/MRefData.h"
#include "base/thread/RefPtr.h"
#include "tests/support/TestWaits.h"

namespace tovix::test
{

// Releases the caller's reference after the thread's has gone (the count after an added reference is 2 once
// only the caller's and that one are left); false when the thread still held the object after the wait
// limit (the caller's reference goes all the same).
inline bool ReleaseAfterThread(zentlib::MRefData* object)
{
    const bool alone = WaitUntil(
        [&]
        {
            const bool onlyOurs = object->AddRef() <= 2;
            object->Release();
            return onlyOurs;
        });
    object->Release();
    return alone;
}

template <class T> bool ReleaseAfterThread(zentlib::RefPtr<T> object)
{
    return ReleaseAfterThread(object.Detach());
}

} // namespace tovix::test
