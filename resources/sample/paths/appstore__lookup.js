{"resultCount":1,"results":[{"version":"2.9.0","trackViewUrl":"http://{{host}}/site/app_download"}]}
