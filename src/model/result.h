#pragma once
// The outcome of an operation below the GUI: whether it worked, and if not, why, in words
// the user can read (already translated).

#include <QString>

namespace quillory {

struct Result {
    bool ok = false;
    QString message; // empty when ok

    static Result success() { return {true, {}}; }
    static Result failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

} // namespace quillory
