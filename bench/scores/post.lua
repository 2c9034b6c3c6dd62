-- wrk: record posts of ever new players (each request a new idUser, so every post inserts a row).
local threads = {}
local n = 0
function setup(thread)
  n = n + 1
  thread:set("tid", n)
  table.insert(threads, thread)
end
local counter = 0
function request()
  counter = counter + 1
  local body = "table=useZorvaneRun&idUser=bench-" .. tid .. "-" .. counter .. "-" .. math.random(1, 1000000000) ..
    "&name=Bench&avatar=Null&score=" .. math.random(1, 100000) .. "&country=US&win=0&lose=0&fail=0"
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
