// Progress of long work: a line on a terminal, rewritten in place and wiped before what
// follows; nothing off a terminal or before the delay.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/NtvProgress.h"

namespace {

/* What was written to a temporary file. */
std::string Written(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

TEST(NtvProgressTest, ALineOnATerminalIsRewrittenAndWiped)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        NtvProgress progress("run", file, true, std::chrono::milliseconds(0));
        progress.Stage("writing the report, system by system");
        progress.Step(3, 10);
        progress.Stage("drawing");
    }
    const std::string text = Written(file);
    const std::string first = "\rnotavia run: writing the report, system by system...";
    EXPECT_EQ(text.rfind(first, 0), 0u) << text;
    // The shorter line wipes the longer one with spaces, and the end wipes the line.
    const std::string second = "\rnotavia run: drawing..." + std::string(first.size() - 24, ' ');
    EXPECT_NE(text.find(second), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - first.size() - 1), "\r" + std::string(first.size() - 1, ' ') + "\r") << text;
    std::fclose(file);
}

TEST(NtvProgressTest, NothingOffATerminalOrBeforeTheDelay)
{
    for (const bool terminal : {false, true}) {
        std::FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            NtvProgress progress("import", file, terminal, terminal ? std::chrono::hours(1) : std::chrono::milliseconds(0));
            progress.Stage("reading");
            progress.Step(1, 2);
        }
        EXPECT_EQ(Written(file), "") << (terminal ? "before the delay" : "off a terminal");
        std::fclose(file);
    }
}

} // namespace
