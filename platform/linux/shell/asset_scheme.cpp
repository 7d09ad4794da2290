/*
 * Answers requests for the app scheme from the embedded asset table. Registration gives WebKit
 * serve_asset as the callback and the table's address as its data. For each request serve_asset
 * checks the address, looks up the path, unpacks the gzip data and hands back a memory stream. A
 * request is finished exactly once, either through fail or with a response.
 */
#include "platform/linux/shell/asset_scheme.h"

#include <string>

#include "platform/linux/shell/navigation_rules.h"

namespace zv::platform {

namespace {

void fail(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  // The finishing call does not take ownership of the error, so it is freed here afterwards.
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetTable*>(data);
  if (!is_app_uri(webkit_uri_scheme_request_get_uri(request))) {
    fail(request, G_IO_ERROR_PERMISSION_DENIED, "not an address of the interface");
    return;
  }
  auto path = asset_path_for_url_path(webkit_uri_scheme_request_get_path(request));
  const EmbeddedAsset* asset = path ? assets.find(*path) : nullptr;
  if (asset == nullptr) {
    fail(request, G_IO_ERROR_NOT_FOUND, "no such file in the interface");
    return;
  }
  auto body = gunzip(asset->gzip_data, asset->gzip_size);
  if (!body) {
    fail(request, G_IO_ERROR_INVALID_DATA, body.error().message.c_str());
    return;
  }
  // WebKit reads the stream after this function has returned, so the unpacked text moves to the
  // heap. The GBytes points into that string without copying it and deletes it when its last
  // reference goes.
  auto* owned = new std::string(std::move(*body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); },
      owned);
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_content_type(response, asset->mime_type);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These calls drop only this function's references: the response holds the stream and the stream
  // holds the bytes, so the body lives until WebKit lets go of the response.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets) {
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure scheme gets the web platform features of https (storage, modules).
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The cast only fits the table into a non-const gpointer; serve_asset turns it back into a const
  // reference. No destroy callback is given because the table stays the caller's.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset,
                                         const_cast<AssetTable*>(&assets), nullptr);
}

}  // namespace zv::platform
