// The configuration file, fed damaged copies of a good one in the whole program.
#include "frontend/application_test.h"
#include "frontend/config/config.h"
#include "robustness/mutation.h"

namespace kesh::test {
namespace {

class ConfigReader : public ApplicationTest {
protected:
    ConfigReader() {
        open_demo();
        decline_questions();
    }
};

TEST_F(ConfigReader, Settings) {
    const Path good = directory / "good.cfg";
    ASSERT_TRUE(config_write(good));
    // Settings that hold an unfinished splice have it ended, which Kesh.cfg records at once.
    feed_damaged_copies(directory, {"other.cfg",
                                    contents(good),
                                    [](const Path& file) {
                                        const bool loaded =
                                            static_cast<bool>(config_load(file, "other.cfg"));
                                        advance(3);
                                        return loaded;
                                    },
                                    {"Kesh.cfg"}});
}

} // namespace
} // namespace kesh::test
