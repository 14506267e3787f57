#pragma once

#include "ApiRequest.h"

#include <optional>

namespace kerplin::testservice {

class ServiceState;

// The friend that a route's "{id}" names: a friend of the signed-in user, or none (an id that
// is no number, names nobody or names someone who is no friend).
std::optional<qint64> friendInPath(const ServiceState& state, const ApiRequest& request);

} // namespace kerplin::testservice
