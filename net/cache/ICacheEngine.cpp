/*
 * Gives the cache interface's virtual destructor its out-of-line definition.
 */
#include "net/cache/ICacheEngine.h"

ICacheEngine::~ICacheEngine() = default;
