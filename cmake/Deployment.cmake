# Reads the deployment file (platform domain, service addresses, deep-link host
# prefixes, access token, administrator password hash) and checks every value, so
# that a broken deployment fails the build instead of the running app.
#
# Format: one "key = value" per line; blank lines and lines starting with "#" are
# ignored. The value is everything after the first "=", trimmed.

set(ZV_DEPLOYMENT_KEYS
  platform_domain
  savdo_url chizmakor_url hamkor_url
  savdo_test_url fazo_test_url chizmakor_test_url hamkor_test_url admin_test_url
  savdo_desc fazo_desc chizmakor_desc hamkor_desc
  hamkor_host_prefix hamkor_test_host_prefix
  chizmakor_host_prefix chizmakor_test_host_prefix
  fazo_host_prefix fazo_test_host_prefix
  admin_host_prefix admin_test_host_prefix
  extra_chizmakor_host_label
  access_token admin_password_sha256)
# Keys a deployment may leave out.
set(ZV_DEPLOYMENT_OPTIONAL_KEYS
  screenshot_base_url)

# Text made safe for XML character data and attribute values.
function(zv_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zv_deployment_fail file key message)
  # Indented lines keep CMake from wrapping the message mid-sentence.
  message(FATAL_ERROR " Deployment file ${file}\n  key '${key}': ${message}")
endfunction()

# Checks that an address is https on the platform domain and gives back its host.
function(zv_check_platform_url file key url domain)
  if(NOT url MATCHES "^https://([a-z0-9.-]+)(/[^ ]*)?$")
    zv_deployment_fail("${file}" "${key}"
      "'${url}' is not an https address with a lower-case host and no port")
  endif()
  set(host "${CMAKE_MATCH_1}")
  if(NOT (host STREQUAL domain OR host MATCHES "^[a-z0-9-]+(\\.[a-z0-9-]+)?\\.${domain_regex}$"))
    zv_deployment_fail("${file}" "${key}"
      "host '${host}' is not ${domain} or a host of at most two labels below it")
  endif()
endfunction()

function(zv_read_deployment file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Deployment file not found: ${file} (set ZV_DEPLOYMENT_FILE)")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  endif()
  file(STRINGS "${file}" lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9_]+)[ \t]*=(.*)$")
      message(FATAL_ERROR " Deployment file ${file}\n  malformed line '${line}' (expected key = value)")
    endif()
    set(key "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" value)
    if(NOT key IN_LIST ZV_DEPLOYMENT_KEYS AND NOT key IN_LIST ZV_DEPLOYMENT_OPTIONAL_KEYS)
      zv_deployment_fail("${file}" "${key}" "unknown key")
    endif()
    if(DEFINED zv_seen_${key})
      zv_deployment_fail("${file}" "${key}" "given twice")
    endif()
    set(zv_seen_${key} TRUE)
    set(ZVD_${key} "${value}")
  endforeach()

  foreach(key IN LISTS ZV_DEPLOYMENT_KEYS)
    if(NOT DEFINED ZVD_${key} OR ZVD_${key} STREQUAL "")
      zv_deployment_fail("${file}" "${key}" "missing or empty")
    endif()
  endforeach()

  set(domain "${ZVD_platform_domain}")
  if(NOT domain MATCHES "^[a-z0-9-]+\\.[a-z0-9-]+$")
    zv_deployment_fail("${file}" platform_domain "'${domain}' must be two lower-case labels")
  endif()
  string(REPLACE "." "\\." domain_regex "${domain}")
  foreach(key savdo_url chizmakor_url hamkor_url savdo_test_url fazo_test_url
              chizmakor_test_url hamkor_test_url admin_test_url)
    zv_check_platform_url("${file}" ${key} "${ZVD_${key}}" "${domain}")
  endforeach()
  if(NOT ZVD_fazo_test_url MATCHES "^https://[^/]+/test/test/$")
    zv_deployment_fail("${file}" fazo_test_url "the path must be /test/test/")
  endif()
  set(urls)
  foreach(key savdo_url chizmakor_url hamkor_url savdo_test_url fazo_test_url
              chizmakor_test_url hamkor_test_url admin_test_url)
    if("${ZVD_${key}}" IN_LIST urls)
      zv_deployment_fail("${file}" ${key} "address '${ZVD_${key}}' is used twice")
    endif()
    list(APPEND urls "${ZVD_${key}}")
  endforeach()
  foreach(key hamkor_host_prefix hamkor_test_host_prefix chizmakor_host_prefix
              chizmakor_test_host_prefix fazo_host_prefix fazo_test_host_prefix
              admin_host_prefix admin_test_host_prefix extra_chizmakor_host_label)
    if(NOT ZVD_${key} MATCHES "^[a-z0-9][a-z0-9.-]*$")
      zv_deployment_fail("${file}" ${key} "'${ZVD_${key}}' is not a host prefix")
    endif()
  endforeach()
  if(NOT ZVD_access_token MATCHES "^[A-Za-z0-9]+$")
    zv_deployment_fail("${file}" access_token "must be letters and digits only")
  endif()
  string(LENGTH "${ZVD_access_token}" token_length)
  if(NOT token_length EQUAL 40)
    zv_deployment_fail("${file}" access_token "must be 40 characters long")
  endif()
  if(NOT ZVD_admin_password_sha256 MATCHES "^[0-9a-f]+$")
    zv_deployment_fail("${file}" admin_password_sha256 "must be lower-case hexadecimal")
  endif()
  string(LENGTH "${ZVD_admin_password_sha256}" hash_length)
  if(NOT hash_length EQUAL 64)
    zv_deployment_fail("${file}" admin_password_sha256 "must be 64 hexadecimal digits")
  endif()

  # Where software centres find pictures of the app (optional): an https folder.
  if(DEFINED ZVD_screenshot_base_url AND NOT ZVD_screenshot_base_url MATCHES "^https://[^ ]+/$")
    zv_deployment_fail("${file}" screenshot_base_url
      "'${ZVD_screenshot_base_url}' is not an https address ending in /")
  endif()
  # For the desktop metadata: the platform's production address is the homepage.
  zv_xml_escape(homepage "${ZVD_savdo_url}")
  set(ZV_HOMEPAGE_XML "${homepage}" PARENT_SCOPE)
  zv_xml_escape(screenshots "${ZVD_screenshot_base_url}")
  set(ZV_SCREENSHOT_BASE_XML "${screenshots}" PARENT_SCOPE)

  # Hand the values to the generated source as escaped C++ string contents.
  foreach(key IN LISTS ZV_DEPLOYMENT_KEYS)
    string(REPLACE "\\" "\\\\" escaped "${ZVD_${key}}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(ZVD_${key} "${escaped}" PARENT_SCOPE)
  endforeach()
  message(STATUS "Deployment: ${file} (platform domain ${domain})")
endfunction()
