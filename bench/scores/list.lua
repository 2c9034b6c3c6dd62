-- wrk: the world top list, as the game asks for it.
wrk.method = "POST"
wrk.body = "table=useZorvaneRun&limit=30"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
