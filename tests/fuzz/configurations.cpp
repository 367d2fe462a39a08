// Kesh.cfg, and any configuration file that the user loads, in the whole program with the demo
// running. Each input is loaded over the good file, so that it starts from the same settings.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "frontend/application_test.h"
#include "frontend/config/config.h"
#include "fuzz/fuzz_reader.h"

namespace kesh::test {
namespace {

class Configurations : public FuzzReader, ApplicationRig {
public:
    Configurations() {
        open_demo();
        require_written(config_write(directory / "good.cfg"));
        // A setting may start a question, such as what is to become of an unfinished splice.
        QObject::connect(&decline_, &QTimer::timeout, [] {
            if (QWidget* const dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        decline_.start(5);
    }

    std::vector<Seed> seeds() const override {
        return {{"good.cfg", contents(directory / "good.cfg")}};
    }

    void read(ByteView input) override {
        forget_unconfigured();
        static_cast<void>(config_load(directory / "good.cfg", "good.cfg"));
        static_cast<void>(config_load(directory.write("other.cfg", input), "other.cfg"));
        advance(3);
    }

    const Path& folder() const override { return directory.path(); }

private:
    static void require_written(const Status& status) {
        if (!status)
            throw std::runtime_error(status.error().message);
    }

    QTimer decline_;
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Configurations>();
}

} // namespace kesh::test
