// The requests the client sends, written out here on their own (not taken
// from the client's templates), so that tests compare whole requests with
// an independent copy.
#pragma once
#include <string>

namespace browser {

inline const std::string kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
    "application/vnd.ms-excel, application/msword, */*\r\n";
inline const std::string kAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n";

inline std::string expected_get(const std::string& target, const std::string& host) {
  return "GET " + target + " HTTP/1.1\r\n" + kAccept + "Accept-Language: es\r\nAccept-Encoding: gzip, deflate\r\n" +
         kAgent + "Host: " + host + "\r\nConnection: Keep-Alive\r\n\r\n";
}

inline std::string expected_query_get(const std::string& target, const std::string& query,
                                      const std::string& referer, const std::string& host) {
  return "GET " + target + "?" + query + " HTTP/1.1\r\n" + kAccept +
         "Accept-Language: es\r\nAccept-Encoding: gzip, deflate\r\n" + kAgent + "Referer: " + referer +
         "\r\nHost: " + host + "\r\nConnection: Keep-Alive\r\n\r\n";
}

// cookie: the text after "Cookie:" (empty, or starting with a space).
inline std::string expected_post(const std::string& target, const std::string& referer, const std::string& host,
                                 const std::string& cookie, const std::string& body) {
  return "POST " + target + " HTTP/1.1\r\n" + kAccept + "Referer: " + referer +
         "\r\nAccept-Language: es\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Accept-Encoding: gzip, deflate\r\n" +
         kAgent + "Host: " + host + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: Keep-Alive\r\nCookie:" + cookie + "\r\n\r\n" + body + "\r\n\r\n";
}

}  // namespace browser
