// The CPU's wide instruction sets as the program reads them on x86-64
// (os/cpu_features.cpp: cpuid's and xgetbv's words, decided as
// os/x86_64_features.hpp says), held to two readings made apart from it on
// the CPU that runs the tests: the compiler runtime's CPU model
// (__builtin_cpu_supports, which also asks XCR0 whether the system saves the
// registers), where the build's runtime has one (PI_HAS_CPU_MODEL), and on
// Linux the kernel's flags in /proc/cpuinfo, which it gives only for what it
// lets threads use. The shipped command links no CPU model: only this test
// does. On Windows on 64-bit ARM, the SHA3 extension as the system answers
// for it (os/windows/cpu_features.cpp), held to the CPU's ID register as
// the system records it.
#include "os/cpu_features.hpp"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

#if defined(PI_HAS_CPU_MODEL)
TEST(CpuFeatures, AgreeWithTheCompilerRuntimesCpuModel) {
    __builtin_cpu_init();
    EXPECT_EQ(pi::cpu_has_avx2(), __builtin_cpu_supports("avx2") != 0) << "AVX2";
    EXPECT_EQ(pi::cpu_has_avx512f_and_dq(),
              __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0)
        << "AVX-512 F and DQ";
}
#else
TEST(CpuFeatures, AgreeWithTheCompilerRuntimesCpuModel) {
    GTEST_SKIP() << "this build's compiler runtime has no CPU model for __builtin_cpu_supports";
}
#endif

#if defined(__linux__)
// The CPU's brand string, cpuid's leaves 0x80000002 to 0x80000004, as the
// kernel's "model name" gives it; empty where the CPU has none.
std::string brand_string() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (static_cast<unsigned int>(__get_cpuid_max(0x80000000, nullptr)) < 0x80000004) return {};
    char text[49] = {};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        __cpuid(0x80000002 + leaf, eax, ebx, ecx, edx);
        const unsigned int words[] = {eax, ebx, ecx, edx};
        std::memcpy(text + 16 * leaf, words, sizeof words);
    }
    std::string brand = text;
    brand.erase(0, brand.find_first_not_of(' '));
    brand.erase(brand.find_last_not_of(' ') + 1);
    return brand;
}

// The first processor's value of `field` in /proc/cpuinfo, or nothing.
std::string cpuinfo_field(const std::string& field) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || line.compare(0, field.size(), field) != 0) continue;
        if (line.find_first_not_of(" \t", field.size()) != colon) continue;
        const auto value = line.find_first_not_of(' ', colon + 1);
        return value == std::string::npos ? std::string{} : line.substr(value);
    }
    return {};
}

TEST(CpuFeatures, AgreeWithTheKernelsFlags) {
    std::istringstream words(cpuinfo_field("flags"));
    const std::set<std::string> flags{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (flags.empty()) GTEST_SKIP() << "no flags in /proc/cpuinfo here";
    // Under an emulator (qemu-user) the kernel's flags are the machine's, and
    // the CPU that the test runs on is another, of another name.
    if (cpuinfo_field("model name") != brand_string())
        GTEST_SKIP() << "the kernel's CPU, '" << cpuinfo_field("model name")
                     << "', is not the one that runs the test, '" << brand_string() << "'";
    EXPECT_EQ(pi::cpu_has_avx2(), flags.contains("avx2")) << "AVX2";
    EXPECT_EQ(pi::cpu_has_avx512f_and_dq(), flags.contains("avx512f") && flags.contains("avx512dq"))
        << "AVX-512 F and DQ";
}
#endif

}  // namespace
#elif defined(__aarch64__) && defined(_WIN32)
#include <windows.h>

#include <cstdint>
#include <optional>

namespace {

// The first processor's ID_AA64ISAR0_EL1 as Windows records it, the value
// "CP 4030" of its key: the register's name in MRS's encoding (op0 3, op1 0,
// CRn 0, CRm 6, op2 0). Nothing where the system records none.
std::optional<std::uint64_t> recorded_isar0() {
    std::uint64_t value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"CP 4030",
                     RRF_RT_QWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// The SHA3 field, bits 32 to 35, is 1 where the CPU has FEAT_SHA3. A
// Windows older than 11 24H2 answers no whatever the CPU: only a yes is
// held to the register, which a wrong feature number would give on a CPU
// of other features (a Cortex-A76's dot product, say).
TEST(CpuFeatures, Sha3OnlyWhereTheRecordedIdRegisterHasIt) {
    const std::optional<std::uint64_t> isar0 = recorded_isar0();
    if (!isar0)
        GTEST_SKIP() << "no ID_AA64ISAR0_EL1 recorded here (HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0, "
                        "CP 4030)";
    const bool register_has_sha3 = ((*isar0 >> 32) & 0xf) != 0;
    if (pi::cpu_has_sha3()) EXPECT_TRUE(register_has_sha3) << std::hex << "ID_AA64ISAR0_EL1 " << *isar0;
}

}  // namespace
#endif
