# The product's web site, from the one file that the interfaces import too.
# Sets ZV_PRODUCT_SITE_URL (an https origin without a path) and ZV_PRODUCT_SITE_DOMAIN.
set(ZV_PRODUCT_JSON ${PROJECT_SOURCE_DIR}/config/product.json)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZV_PRODUCT_JSON})
file(READ ${ZV_PRODUCT_JSON} zv_product_json)
string(JSON ZV_PRODUCT_SITE_URL GET "${zv_product_json}" siteUrl)
if(NOT ZV_PRODUCT_SITE_URL MATCHES "^https://[^/\"\\\\]+$")
  message(FATAL_ERROR "config/product.json: siteUrl must be an https origin without a path, "
                      "found \"${ZV_PRODUCT_SITE_URL}\"")
endif()
string(REGEX REPLACE "^https://" "" ZV_PRODUCT_SITE_DOMAIN "${ZV_PRODUCT_SITE_URL}")
