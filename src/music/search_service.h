// The music-search service's search address, shared by the search request and the built-in demo
// service that answers it.
#pragma once

namespace qoravel {

inline constexpr char kSearchPath[] = "/music/search/wy/1";
// The fixed signature the service checks in the "sign" parameter.
inline constexpr char kSearchSign[] = "7e2d49b1c08f365ad4e91b7c2f06a835";

}  // namespace qoravel
