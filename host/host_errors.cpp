#include "host_errors.h"

#include "pal.h"

const char* BaseException::what() const noexcept {
    if (m_message.empty()) {
        try {
            std::string text;
            if (!m_prefix.empty()) {
                text = m_prefix;
                if (m_error_code != 0) text += ": ";
            }
            text += pal::to_error_string(static_cast<int>(m_error_code));
            m_message = std::move(text);
        } catch (...) {
            return "BaseException";
        }
    }
    return m_message.c_str();
}

std::string missing_method_error_message(const char* assembly, const char* type, const char* method,
                                         int32_t status) {
    std::string text = "While initializing the host for the '";
    text += type ? type : "";
    text += " (Assembly=";
    text += assembly ? assembly : "";
    text += ")' type, an error occurred - Method '";
    text += method ? method : "";
    text += "' not found (error=";
    text += std::to_string(status);
    text += ")";
    return text;
}
