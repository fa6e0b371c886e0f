// Built with the flags of src/sampler_neon_sha3.cpp.
#include "neon_sha3_ops.hpp"
#include "stored_sampling.hpp"

namespace pi_test {

extern const stored_path neon_sha3_stored;
constinit const stored_path neon_sha3_stored{"neon_sha3", count_hits_in_stored_words<pi::neon_sha3_ops>};

}  // namespace pi_test
