#include "platform/net/detail/PublicSuffix.h"

#include <libpsl.h>

#include <string>

namespace tovix::net
{

bool IsPublicSuffix(std::string_view domain)
{
    // Loaded once and kept: the newer of the library's built-in list and the distribution's file.
    static const psl_ctx_t* const list = []
    {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    const std::string text(domain);
    return psl_is_public_suffix2(list, text.c_str(), PSL_TYPE_ANY) != 0;
}

} // namespace tovix::net
