#pragma once

namespace kerplin {

// The answer of requests whose successful body is ignored: any 2xx status, whatever the body,
// gives one of these.
struct EmptyResponse
{
};

} // namespace kerplin
