#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace vdz::test {

// Root reads and writes any file, so what a denied user sees is tested as one:
// run as root, the body runs in a forked child that has dropped to nobody
// (uid and gid 65534), with the given paths handed to that user first. Run
// as anyone else, the body runs here. The child's failures fail the test.
void asOrdinaryUser(const std::function<void()>& body, const std::vector<std::filesystem::path>& handOver = {});

}  // namespace vdz::test
