// WebSocketHandoff: a connection whose request asks for a WebSocket upgrade, as HttpServer hands
// it to its upgrade handler. Beast types: include only from .cpp files that already use Beast.
#pragma once

#include <utility>  // before asio: g++ 12 + C++20 need std::exchange declared first

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace orvanta::server {

struct WebSocketHandoff {
    boost::beast::tcp_stream& stream;  // move it out to take the connection over
    boost::beast::http::request<boost::beast::http::string_body>& request;
    boost::beast::flat_buffer& buffer;  // bytes read past the request, if any
};

}  // namespace orvanta::server
