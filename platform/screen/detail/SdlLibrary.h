#pragma once

// SDL2, loaded only when a desktop window is asked for: a headless run then maps none of SDL's libraries
// (its video, sound and input stacks), which is most of what the program costs to load.

#include <SDL.h>

namespace tovix::screen
{

#define TOVIX_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_SetHint)                                                                                           \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_Quit)                                                                                              \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_CreateRenderer)                                                                                    \
    X(SDL_DestroyRenderer)                                                                                   \
    X(SDL_RenderSetIntegerScale)                                                                             \
    X(SDL_GetRendererOutputSize)                                                                             \
    X(SDL_CreateTexture)                                                                                     \
    X(SDL_DestroyTexture)                                                                                    \
    X(SDL_UpdateTexture)                                                                                     \
    X(SDL_RenderClear)                                                                                       \
    X(SDL_RenderCopy)                                                                                        \
    X(SDL_RenderPresent)                                                                                     \
    X(SDL_RenderReadPixels)                                                                                  \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_PollEvent)

// The SDL calls the desktop window makes, each by its own name.
struct SdlLibrary
{
#define TOVIX_SDL_POINTER(name) decltype(&::name) name = nullptr;
    TOVIX_SDL_FUNCTIONS(TOVIX_SDL_POINTER)
#undef TOVIX_SDL_POINTER
};

// The loaded library, found on the first call and kept to the end; nullptr when it or a call is missing.
const SdlLibrary* LoadSdl();

} // namespace tovix::screen
