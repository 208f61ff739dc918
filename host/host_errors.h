// The host's own exception classes and the binding failure text shared by
// every binder of managed entry points.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class BaseException : public std::exception {
public:
    explicit BaseException(uint32_t error_code) : m_error_code(error_code) {}
    BaseException(uint32_t error_code, std::string message)
        : m_error_code(error_code), m_message(std::move(message)) {}
    explicit BaseException(std::string message) : m_error_code(0), m_message(std::move(message)) {}
    BaseException(std::string prefix, uint32_t error_code)
        : m_prefix(std::move(prefix)), m_error_code(error_code) {}
    ~BaseException() override = default;

    uint32_t error_code() const { return m_error_code; }
    // Composed once from the prefix and the system's text for the code when
    // no message was given; the message then caches it.
    const char* what() const noexcept override;

private:
    std::string m_prefix;
    uint32_t m_error_code;
    mutable std::string m_message;
};

class HostException : public BaseException {
public:
    using BaseException::BaseException;
};

std::string missing_method_error_message(const char* assembly, const char* type, const char* method,
                                         int32_t status);
