// Built and run on the build machine when the Windows build is configured: prints, as C++ source,
// the constant tables and error texts of the machine's own simdjson library, so that the Windows
// build's parser (simdjson_backend.cpp) uses exactly the same ones.

#include <simdjson.h>

#include <cinttypes>
#include <cstdio>

namespace {

void PrintText(const char* text) {
    std::putchar('"');
    for (const char* p = text; *p; p++) {
        if (*p == '"' || *p == '\\') std::putchar('\\');
        std::putchar(*p);
    }
    std::putchar('"');
}

void PrintBools(const char* name, const bool* table) {
    std::printf("const bool %s[256] = {", name);
    for (int i = 0; i < 256; i++) std::printf("%s%d,", i % 32 ? "" : "\n    ", table[i] ? 1 : 0);
    std::printf("};\n");
}

}  // namespace

int main() {
    namespace in = simdjson::internal;
    std::printf("// Generated from the build machine's simdjson library; do not edit.\n");
    std::printf("#include <simdjson.h>\nnamespace simdjson {\nnamespace internal {\n");
    constexpr int powers = in::largest_power - in::smallest_power + 1;
    std::printf("const uint64_t power_of_five_128[] = {");
    for (int i = 0; i < 2 * powers; i++)
        std::printf("%s0x%016" PRIx64 "u,", i % 4 ? " " : "\n    ", in::power_of_five_128[i]);
    std::printf("};\nconst double power_of_ten[] = {");
    for (int i = 0; i <= 22; i++) std::printf("%s1e%d,", i % 8 ? " " : "\n    ", i);
    std::printf("};\n");
    PrintBools("structural_or_whitespace", in::structural_or_whitespace);
    PrintBools("structural_or_whitespace_negated", in::structural_or_whitespace_negated);
    std::printf("const error_code_info error_codes[] = {\n");
    for (int e = 0; e < simdjson::NUM_ERROR_CODES; e++) {
        std::printf("    {error_code(%d), ", e);
        PrintText(simdjson::error_message(simdjson::error_code(e)));
        std::printf("},\n");
    }
    std::printf("};\n}  // namespace internal\n}  // namespace simdjson\n");
    return 0;
}
