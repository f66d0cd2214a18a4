# Build settings: cache variables compiled into one header; each can be overridden at run
# time by the environment variable of the same name. Defaults point at ridodor-devserver.
set(RIDODOR_BACKEND_URL "http://127.0.0.1:8787/api/" CACHE STRING "Backend base address, ending in /api/")
set(RIDODOR_STOREFRONT_DOMAIN "cardapio.localhost" CACHE STRING "Default storefront domain")
set(RIDODOR_REALTIME_URL "ws://127.0.0.1:8787/realtime/v1" CACHE STRING "Realtime base address")
set(RIDODOR_REALTIME_KEY "dev-public-key" CACHE STRING "Realtime public key")
set(RIDODOR_FIREBASE_OPTIONS "{\"apiKey\":\"dev\",\"appId\":\"1:0:linux:0\",\"messagingSenderId\":\"0\",\"projectId\":\"ridodor-dev\"}" CACHE STRING "Firebase project options (JSON)")
set(RIDODOR_SENTRY_DSN "" CACHE STRING "Error-report address; empty turns reporting off")
set(RIDODOR_IFOOD_URL "http://127.0.0.1:8787/ifood/" CACHE STRING "iFood merchant API")
set(RIDODOR_IFOOD_CLIENT_ID "dev-client" CACHE STRING "iFood client id")
set(RIDODOR_IFOOD_CLIENT_SECRET "dev-secret" CACHE STRING "iFood client secret")
set(RIDODOR_DELIVERYMUCH_URL "http://127.0.0.1:8787/deliverymuch/" CACHE STRING "Delivery Much API")
set(RIDODOR_ENTREGAS_URL "http://127.0.0.1:8787/entregas/" CACHE STRING "Entregas Expressas service")
set(RIDODOR_ENTREGAS_SITE_URL "http://127.0.0.1:8787/entregas/site" CACHE STRING "Entregas Expressas public site")
set(RIDODOR_ANOTAAI_HELP_URL "http://127.0.0.1:8787/ajuda/anotaai" CACHE STRING "Anota AI integration help page")
set(RIDODOR_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key (hex) that signs installers")
set(RIDODOR_PATCH_MANIFEST_URL "" CACHE STRING "Patch manifest address; empty means no patch source")
set(RIDODOR_HTTP_TIMEOUT_MS "30000" CACHE STRING "Transfer time-out of every request, in ms")
set(RIDODOR_HTTP_DEADLINE_MS "60000" CACHE STRING "Whole-transfer deadline of every request, in ms")
set(RIDODOR_TIME_SCALE "1" CACHE STRING "Multiplies every delay of the behaviour")
set(RIDODOR_APP_ID "br.com.ridodor.desktop" CACHE STRING "Reverse-domain application identifier")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings_defaults.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings_defaults.h @ONLY)
