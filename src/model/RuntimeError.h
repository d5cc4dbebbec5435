// The run-time error of the device model and everything above it: an error number and
// its description, so that a routine that traps errors can show both.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace quenlo::model {

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()) {
    }

    int Number() const { return number_; }
    const QString &Description() const { return description_; }
    const char *what() const noexcept override { return what_.c_str(); }

    static RuntimeError Overflow() { return {6, QStringLiteral("Overflow")}; }
    static RuntimeError SubscriptOutOfRange() {
        return {9, QStringLiteral("Subscript out of range")};
    }
    static RuntimeError TypeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
    static RuntimeError ObjectNotSet() {
        return {91, QStringLiteral("Object variable or With block variable not set")};
    }

private:
    int number_;
    QString description_;
    std::string what_;
};

// A 16-bit field takes a wider value only when it fits; anything else is the overflow error,
// never a wrapped number.
inline short CheckedInt16(long long value) {
    if (value < -32768 || value > 32767)
        throw RuntimeError::Overflow();
    return static_cast<short>(value);
}

inline int CheckedInt32(long long value) {
    if (value < -2147483648LL || value > 2147483647LL)
        throw RuntimeError::Overflow();
    return static_cast<int>(value);
}

// Throws the subscript error unless lo <= index <= hi.
inline void CheckSubscript(long long index, long long lo, long long hi) {
    if (index < lo || index > hi)
        throw RuntimeError::SubscriptOutOfRange();
}

} // namespace quenlo::model
